/*
 * Connects the shared core and resource sets to the store and the servers once, at construction.
 * Afterwards the members only forward: progress to the dictation server's reply sender, folder
 * questions to the store, with an empty string when there is no store.
 */
#include "recognition/recognizers/recognizer_binding.h"

#include "recognition/store/persistent_data_manager.h"

// Either server may be null; its reply sender is then a default-constructed one.
CQxRecognizerBinding::CQxRecognizerBinding(CQxRecognizerEngine* engine, CQxRecognizerImpl* dictation_server,
                                           CQxRecognizerImpl* command_server, CQxPersistentDataManager* store,
                                           std::unique_ptr<CQxRecognizerCoreWrapper> core)
    : m_engine(engine),
      m_dictation_server(dictation_server),
      m_command_server(command_server),
      m_dictation_replies(dictation_server ? dictation_server->Replies() : CQxRecognizerSender()),
      m_command_replies(command_server ? command_server->Replies() : CQxRecognizerSender()),
      m_store(store),
      m_core(std::move(core)) {
  // The casts give three different set types one pointer type, without which the braced list could
  // not be deduced. The command set is absent, so it gets the store below but no server here.
  for (CQxStoreResourceSet* set : {static_cast<CQxStoreResourceSet*>(&m_dictation_set),
                                   static_cast<CQxStoreResourceSet*>(&m_word_list_set),
                                   static_cast<CQxStoreResourceSet*>(&m_phoneme_set)}) {
    if (store) set->SetPersistentDataManager(store);
    set->SetServer(this);
  }
  if (store) {
    m_command_set.SetPersistentDataManager(store);
    m_transcription = std::make_unique<CQxPhoneticTranscriptionServerManager>(store);
  }
}

CQxString CQxRecognizerBinding::GetLogFolder() const {
  return m_store ? m_store->GetLogFolder().GetOSString() : CQxString();
}

void CQxRecognizerBinding::SendProgress(uint32_t percent) {
  m_dictation_replies.SendNotice(QXRCG_PROGRESS, percent);
}

CQxString CQxRecognizerBinding::GetSoundFileFolder(const CQxString& user) const {
  CQxFileName folder;
  if (!m_store || !m_store->GetUserSoundFileFolder(user, folder)) return CQxString();
  return folder.GetOSString();
}
