// CQxGrammarResourceSet and CQxCommandResourceSet: the resources of command recognition: the acoustic
// part, the language's command lexicon from the store (it supplies the transcriptions of grammar
// words and is locked only while they are added), and, in memory, the grammar handler with the
// client's grammars and the grammar-word lexicon holding the words of those grammars.
#ifndef RECOGNITION_MANAGERS_COMMAND_RESOURCE_SET_H
#define RECOGNITION_MANAGERS_COMMAND_RESOURCE_SET_H

#include <cstdint>
#include <memory>

#include "recognition/lexica/lexicon_interface.h"
#include "recognition/managers/acoustic_resources.h"
#include "recognition/managers/grammar_handler.h"

class CQxGrammarResourceSet : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxGrammarResourceSet"; }

  // QXRCG_OK or a load code; a loaded set answers QXRCG_OK at once, whatever the arguments.
  virtual uint32_t Load(const CQxString& dictation, const CQxString& user, const CQxContextSelection& selection) = 0;
  virtual void Unload() = 0;
  virtual const CQxAcousticalReferences* GetReferences() = 0;
  virtual void ReleaseReferences() = 0;
  virtual const CQxUserLexicon* GetCommandLexicon() const = 0;
  // Saves the locked command lexicon when save is nonzero, then unlocks it: the unlock's answer; 0
  // when it is not locked.
  virtual uint32_t ReleaseCommandLexicon(uint32_t save) = 0;
  // Locks the command lexicon for changing; null when it cannot be.
  virtual CQxUserLexicon* AcquireCommandLexicon() = 0;

  uint32_t IsLoaded() const { return m_loaded; }
  CQxRecognizerParameters* GetParameters() { return m_acoustic.GetParameters(); }
  CQxRecSymInventory* GetSymbolInventory() const { return m_acoustic.GetSymbolInventory(); }
  CQxGrammarHandler* GetGrammarHandler() const { return m_grammar_handler.get(); }
  CQxUserLexicon* GetGrammarWordLexicon() const { return m_grammar_words.get(); }
  CQxLexiconInterface* GetGrammarLexiconInterface() const { return m_grammar_words_interface.get(); }

 protected:
  uint32_t m_loaded = 0;
  CQxString m_dictation;
  CQxString m_user;
  CQxContextSelection m_selection;
  CQxAcousticResources m_acoustic;
  const CQxUserLexicon* m_command_lexicon = nullptr;
  std::unique_ptr<CQxGrammarHandler> m_grammar_handler;
  std::unique_ptr<CQxUserLexicon> m_grammar_words;
  std::unique_ptr<CQxLexiconInterface> m_grammar_words_interface;
};

class CQxCommandResourceSet : public CQxGrammarResourceSet {
 public:
  ~CQxCommandResourceSet() override { Unload(); }
  CQxString GetObjectType() const override { return "CQxCommandResourceSet"; }

  // The store through the persistent data manager (not owned); or any store (not owned).
  void SetPersistentDataManager(CQxPersistentDataManager* manager);
  void SetStore(CQxResourceStore* store);

  // A language without command lexicon gets an empty one created in the store. No progress notices.
  uint32_t Load(const CQxString& dictation, const CQxString& user, const CQxContextSelection& selection) override;
  // Unloads the command lexicon and the acoustic part, and deletes the grammar handler with every grammar and the grammar-word lexicon.
  void Unload() override;
  const CQxAcousticalReferences* GetReferences() override { return m_acoustic.GetReferences(); }
  void ReleaseReferences() override { m_acoustic.ReleaseReferences(); }
  const CQxUserLexicon* GetCommandLexicon() const override { return m_command_lexicon; }
  uint32_t ReleaseCommandLexicon(uint32_t save) override;
  CQxUserLexicon* AcquireCommandLexicon() override;

 private:
  const CQxString& Language() const { return m_selection.GetLanguageName(); }

  CQxResourceStore* m_store = nullptr;
  std::unique_ptr<CQxPersistentResourceStore> m_own_store;
  uint32_t m_command_lexicon_locked = 0;
};

#endif  // RECOGNITION_MANAGERS_COMMAND_RESOURCE_SET_H
