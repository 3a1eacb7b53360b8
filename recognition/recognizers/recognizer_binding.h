// CQxRecognizerBinding: what the dictation and command managers share inside the recognition server
// program: the recognizer core (one for both), the four resource sets, and the engine's side of the
// manager base (recognizer thread, core-installed flag, log folder) with the dictation server's
// progress notices, the servers' reply senders, and the phonetic transcription service for grammar
// words. The engine, the servers and the store are lent; the core, the sets and the transcription
// service are owned.
// The two managers hold the binding together, so it outlives both.
#ifndef RECOGNITION_RECOGNIZERS_RECOGNIZER_BINDING_H
#define RECOGNITION_RECOGNIZERS_RECOGNIZER_BINDING_H

#include <memory>

#include "recognition/language/phonetic_transcription_server_manager.h"
#include "recognition/core/recognizer_core_wrapper.h"
#include "recognition/engine/recognizer_engine.h"
#include "recognition/engine/recognizer_servers.h"
#include "recognition/managers/command_resource_set.h"
#include "recognition/managers/dictation_resource_set.h"
#include "recognition/managers/phoneme_resource_set.h"
#include "recognition/managers/recognizer_engine_interface.h"
#include "recognition/managers/word_list_resource_set.h"

class CQxRecognizerBinding : public CQxRecognizerEngineInterface, public CQxRecognitionProgress {
 public:
  // The sets read the store (null: none, until a test gives them one); progress goes through the
  // dictation server's reply sender.
  CQxRecognizerBinding(CQxRecognizerEngine* engine, CQxRecognizerImpl* dictation_server,
                       CQxRecognizerImpl* command_server, CQxPersistentDataManager* store,
                       std::unique_ptr<CQxRecognizerCoreWrapper> core);
  CQxRecognizerBinding(const CQxRecognizerBinding&) = delete;
  CQxRecognizerBinding& operator=(const CQxRecognizerBinding&) = delete;

  CQxThread* GetThread() override { return m_engine->GetThread(); }
  uint32_t IsCoreInstalled() const override { return m_engine->IsCoreInstalled(); }
  void SetCoreInstalled(uint32_t installed) override { m_engine->SetCoreInstalled(installed); }
  // The store's log folder; empty without a store.
  CQxString GetLogFolder() const override;
  void SendProgress(uint32_t percent) override;

  // The folder (ending in "\") below which a client may name sound files of user; empty when there
  // is none (no store, or a name that cannot be a folder).
  CQxString GetSoundFileFolder(const CQxString& user) const;

  CQxRecognizerEngine* GetEngine() const { return m_engine; }
  // The servers, for their registration only; every answer goes through their reply senders.
  CQxServerImpl* GetDictationServer() const { return m_dictation_server; }
  CQxServerImpl* GetCommandServer() const { return m_command_server; }
  const CQxRecognizerSender& GetDictationReplies() const { return m_dictation_replies; }
  const CQxRecognizerSender& GetCommandReplies() const { return m_command_replies; }
  CQxRecognizerCoreWrapper* GetCore() const { return m_core.get(); }
  CQxDictationResourceSet& GetDictationSet() { return m_dictation_set; }
  CQxWordListResourceSet& GetWordListSet() { return m_word_list_set; }
  CQxPhonemeResourceSet& GetPhonemeSet() { return m_phoneme_set; }
  CQxCommandResourceSet& GetCommandSet() { return m_command_set; }
  // The in-process phonetic transcription service over the store; null without a store.
  CQxPhoneticTranscriptionServerManager* GetTranscriptionManager() const { return m_transcription.get(); }

 private:
  CQxRecognizerEngine* m_engine;
  CQxServerImpl* m_dictation_server;
  CQxServerImpl* m_command_server;
  CQxRecognizerSender m_dictation_replies;
  CQxRecognizerSender m_command_replies;
  CQxPersistentDataManager* m_store;
  std::unique_ptr<CQxRecognizerCoreWrapper> m_core;
  CQxDictationResourceSet m_dictation_set;
  CQxWordListResourceSet m_word_list_set;
  CQxPhonemeResourceSet m_phoneme_set;
  CQxCommandResourceSet m_command_set;
  std::unique_ptr<CQxPhoneticTranscriptionServerManager> m_transcription;
};

#endif  // RECOGNITION_RECOGNIZERS_RECOGNIZER_BINDING_H
