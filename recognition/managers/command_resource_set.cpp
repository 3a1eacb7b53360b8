/*
 * Assembles what command recognition needs: Load takes the command lexicon and the acoustic part
 * from the store and creates a new grammar handler and grammar-word lexicon in memory, and Unload
 * drops them all. A store must be set before Load. AcquireCommandLexicon and ReleaseCommandLexicon
 * bracket changes to the command lexicon, with m_command_lexicon_locked remembering whether a lock
 * is held.
 */
#include "recognition/managers/command_resource_set.h"

#include "recognition/managers/resource_set_settings.h"

void CQxCommandResourceSet::SetPersistentDataManager(CQxPersistentDataManager* manager) {
  // m_store is a plain pointer to either the wrapper owned here or a caller's store. A null
  // manager leaves it null, and Load then answers QXRCG_PARAMETERS.
  m_own_store = manager ? std::make_unique<CQxPersistentResourceStore>(manager) : nullptr;
  m_store = m_own_store.get();
}

void CQxCommandResourceSet::SetStore(CQxResourceStore* store) {
  m_own_store.reset();
  m_store = store;
}

uint32_t CQxCommandResourceSet::Load(const CQxString& dictation, const CQxString& user,
                                     const CQxContextSelection& selection) {
  if (m_loaded) return QXRCG_OK;
  if (m_store == nullptr) return QXRCG_PARAMETERS;
  m_dictation = dictation;
  m_user = user;
  m_selection = selection;
  m_command_lexicon = m_store->LoadCommandLexicon(Language());
  if (m_command_lexicon == nullptr) {
    m_store->CreateCommandLexicon(CQxUserLexicon(), Language());
    m_command_lexicon = m_store->LoadCommandLexicon(Language());
    if (m_command_lexicon == nullptr) return QXRCG_LEXICON;
  }
  // On a nonzero code the acoustic part has already given back its own share, so only the command
  // lexicon is left to return.
  if (uint32_t code = m_acoustic.Load(m_store, m_user, Language(), nullptr)) {
    m_store->UnLoadCommandLexicon(Language());
    m_command_lexicon = nullptr;
    return code;
  }
  CQxCommandSetSettings settings;
  settings.Load();
  const uint16_t valid_bigram = static_cast<uint16_t>(settings.valid_bigram);
  const uint16_t invalid_bigram = static_cast<uint16_t>(settings.invalid_bigram);
  const uint16_t valid_unigram = static_cast<uint16_t>(settings.valid_unigram);
  const uint16_t invalid_unigram = static_cast<uint16_t>(settings.invalid_unigram);
  m_grammar_handler = std::make_unique<CQxGrammarHandler>(valid_bigram, invalid_bigram, valid_unigram, invalid_unigram);
  m_grammar_words = std::make_unique<CQxUserLexicon>();
  m_grammar_words_interface = std::make_unique<CQxLexiconInterface>(m_grammar_words.get());
  m_loaded = 1;
  return QXRCG_OK;
}

void CQxCommandResourceSet::Unload() {
  if (!m_loaded) return;
  m_store->UnLoadCommandLexicon(Language());
  m_acoustic.Release();
  // The interface was built on the raw pointer of the word lexicon, so it goes first.
  m_grammar_words_interface.reset();
  m_grammar_words.reset();
  m_grammar_handler.reset();
  m_command_lexicon = nullptr;
  m_loaded = 0;
  m_command_lexicon_locked = 0;
}

CQxUserLexicon* CQxCommandResourceSet::AcquireCommandLexicon() {
  CQxUserLexicon* locked = m_store->LockCommandLexicon(Language());
  m_command_lexicon = locked;
  m_command_lexicon_locked = locked != nullptr;
  return locked;
}

uint32_t CQxCommandResourceSet::ReleaseCommandLexicon(uint32_t save) {
  if (!m_command_lexicon_locked) return 0;
  if (save) m_store->SaveCommandLexicon(Language());
  // With the flag cleared, a second call answers 0 without unlocking again.
  m_command_lexicon_locked = 0;
  return m_store->UnLockCommandLexicon(Language()) ? 1 : 0;
}
