// CQxTrainingRecognizer: transcribes a registered block whose words are not known. It recognises the
// block's features with the user's own models (references, user lexicon, initial and user language
// model of the block's context) on the recognizer core, and stores the phonetic transcription of the
// best word sequence in the block as its recognition-symbol sequences.
//
// The user lexicon and both language models stay loaded in the store for the recognizer's life, so
// that the store neither frees nor reloads what the core reads. Words are transcribed with their
// first pronunciation (results carry no variant).
#ifndef RECOGNITION_ACOUSTIC_SERVER_TRAINING_RECOGNIZER_H
#define RECOGNITION_ACOUSTIC_SERVER_TRAINING_RECOGNIZER_H

#include <atomic>
#include <memory>

#include "platform/tessary/context_selection.h"
#include "recognition/acoustic/ac_block.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/models/short_term_language_model.h"
#include "recognition/records/recognizer_parameters.h"
#include "recognition/core/phonetic_tree.h"
#include "recognition/core/recognizer_core_wrapper.h"

class CQxPersistentDataManager;

class CQxTrainingRecognizer : public CQxObject {
 public:
  // The core's word-id range of this recognizer.
  static constexpr unsigned long kWordIdRange = 64000;
  // Internal code of a block whose features end early; never leaves ProcessBlock.
  static constexpr unsigned long kFeaturesEnded = 45;

  CQxTrainingRecognizer() = default;
  ~CQxTrainingRecognizer() override { Deinitialize(); }
  CQxTrainingRecognizer(const CQxTrainingRecognizer&) = delete;
  CQxTrainingRecognizer& operator=(const CQxTrainingRecognizer&) = delete;
  CQxString GetObjectType() const override { return "CQxTrainingRecognizer"; }

  // Builds the recognizer; throws CQxWarningException 6030, 6031, 6034, 6035, 6039, or 0 for a stop or
  // a failed tree, after undoing everything. store is lent.
  virtual void Initialize(CQxPersistentDataManager* store, const CQxString& user, const CQxContextSelection& selection);
  // Reloads the references after an adaptation: 0 when they cannot be loaded.
  virtual unsigned long UpdateReferences();
  // 1 when the block got its recognition-symbol sequences, 0 otherwise.
  virtual unsigned long ProcessBlock(CQxAcBlock& block);
  // Any thread: a running Initialize or ProcessBlock ends at its next check.
  void StopImmediately() { m_stop = 1; }

  const CQxString& GetUser() const { return m_user; }
  const CQxString& GetLanguage() const { return m_language; }
  const CQxString& GetTopic() const { return m_topic; }
  const CQxContextSelection& GetContextSelection() const { return m_selection; }

 protected:
  void Deinitialize();

 private:
  void InitCore();

  std::atomic<unsigned long> m_stop{0};
  std::unique_ptr<CQxAcousticalReferences> m_references;
  const CQxPhonemeInventory* m_phonemes = nullptr;
  const CQxLogLanguageModel* m_initial_model = nullptr;
  CQxUserLexicon* m_lexicon = nullptr;
  CQxUserLanguageModel* m_user_model = nullptr;
  CQxString m_user;
  CQxString m_language;
  CQxString m_topic;
  CQxPersistentDataManager* m_store = nullptr;
  CQxContextSelection m_selection;
  CQxRecognizerParameters m_parameters;
  std::unique_ptr<CQxRecSymInventory> m_inventory;
  std::unique_ptr<CQxShortTermLanguageModel> m_short_term_model;
  std::unique_ptr<CQxLexiconInterface> m_lexicon_interface;
  std::unique_ptr<CQxLanguageModelInterface> m_lm_interface;
  std::unique_ptr<CQxPhoneticTree> m_tree;
  std::unique_ptr<CQxRecognizerCoreWrapper> m_core;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_TRAINING_RECOGNIZER_H
