// CQxRecognitionResourceSet: everything the recognizer core needs for one dictation mode besides the
// audio (recognizer parameters, symbol inventory, acoustic references, lexica and their interface,
// language models and their interface, text-format data). CQxStoreResourceSet takes them from the
// store: the concrete sets (dictation, word list, phoneme) implement Load and Unload over it and give
// back what they took in reverse order; it builds the phonetic tree and freezes the references while
// a manager uses them. A failed Load leaves the set unloaded with nothing of the store held.
#ifndef RECOGNITION_MANAGERS_RECOGNITION_RESOURCE_SET_H
#define RECOGNITION_MANAGERS_RECOGNITION_RESOURCE_SET_H

#include <cstdint>
#include <memory>

#include "platform/glyphora.h"
#include "platform/lautmark.h"
#include "platform/tessary.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/core/phonetic_tree.h"
#include "recognition/records/recognizer_parameters.h"
#include "recognition/managers/acoustic_resources.h"
#include "recognition/managers/recognition_progress.h"
#include "recognition/managers/resource_store.h"

class CQxRecognitionResourceSet : public CQxObject {
 public:
  CQxRecognitionResourceSet() = default;
  CQxRecognitionResourceSet(const CQxRecognitionResourceSet&) = delete;
  CQxRecognitionResourceSet& operator=(const CQxRecognitionResourceSet&) = delete;
  CQxString GetObjectType() const override { return "CQxRecognitionResourceSet"; }

  // QXRCG_OK or a load code. A loaded set answers QXRCG_OK at once, whatever the arguments.
  virtual uint32_t Load(const CQxString& dictation, const CQxUser& user, const CQxContextSelection& selection,
                        const CQxWordList& words, CQxPhoneticTree& tree, uint32_t full_load) = 0;
  virtual void Unload() = 0;
  // Without full load the tree of an earlier load stays; QXRCG_TREE when building fails.
  virtual uint32_t BuildTree(CQxPhoneticTree& tree, uint32_t full_load);
  virtual uint32_t UpdateUnigrams(CQxPhoneticTree& tree);
  virtual const CQxAcousticalReferences* GetReferences() = 0;
  virtual void ReleaseReferences() = 0;

  uint32_t IsLoaded() const { return m_loaded; }
  CQxRecognizerParameters* GetParameters() { return m_acoustic.GetParameters(); }
  CQxRecSymInventory* GetSymbolInventory() const { return m_acoustic.GetSymbolInventory(); }
  const CQxTextFormatData* GetTextFormatData() const { return m_text_format; }
  CQxUserLexicon* GetUserLexicon() const { return m_user_lexicon; }
  CQxLexiconInterface* GetLexiconInterface() const { return m_lexicon_interface; }
  CQxLanguageModelInterface* GetLanguageModelInterface() const { return m_lm_interface; }

 protected:
  uint32_t m_loaded = 0;
  CQxString m_dictation;
  CQxString m_user;
  CQxContextSelection m_selection;
  CQxAcousticResources m_acoustic;
  CQxUserLexicon* m_user_lexicon = nullptr;
  CQxShortTermLexicon* m_short_term_lexicon = nullptr;
  const CQxTextFormatData* m_text_format = nullptr;
  const CQxLogLanguageModel* m_initial_model = nullptr;
  CQxUserLanguageModel* m_user_model = nullptr;
  CQxShortTermLanguageModel* m_short_term_model = nullptr;
  CQxLexiconInterface* m_lexicon_interface = nullptr;
  CQxLanguageModelInterface* m_lm_interface = nullptr;
};

class CQxStoreResourceSet : public CQxRecognitionResourceSet {
 public:
  CQxString GetObjectType() const override { return "CQxStoreResourceSet"; }

  // The store through the persistent data manager (not owned); or any store (not owned).
  void SetPersistentDataManager(CQxPersistentDataManager* manager);
  void SetStore(CQxResourceStore* store);
  // Where progress notices go (not owned); none by default.
  void SetServer(CQxRecognitionProgress* server) { m_server = server; }

  // The references frozen for a manager (once, however often asked); null when they cannot be.
  const CQxAcousticalReferences* GetReferences() override { return m_acoustic.GetReferences(); }
  void ReleaseReferences() override { m_acoustic.ReleaseReferences(); }

 protected:
  void Progress(uint32_t percent) const {
    if (m_server) m_server->SendProgress(percent);
  }
  const CQxString& Language() const { return m_selection.GetLanguageName(); }
  // The steps the three sets share (progress 10, 15, 20); see CQxAcousticResources::Load.
  uint32_t LoadAcousticBase() {
    return m_acoustic.Load(m_store, m_user, Language(), [this](uint32_t percent) { Progress(percent); });
  }
  // Gives back the references and the inventories (the last two cleanup levels).
  void ReleaseAcousticBase() { m_acoustic.Release(); }

  CQxResourceStore* m_store = nullptr;
  std::unique_ptr<CQxPersistentResourceStore> m_own_store;
  CQxRecognitionProgress* m_server = nullptr;
};

#endif  // RECOGNITION_MANAGERS_RECOGNITION_RESOURCE_SET_H
