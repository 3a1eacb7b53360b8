/*
 * Loads a user's acoustic and language data from the store, builds a phonetic tree and a
 * recognizer core on it, and then labels blocks with the symbols of the words recognised in them.
 * Initialize has to succeed first: the core is made last, and ProcessBlock and UpdateReferences
 * return 0 while it is null. A failure in Initialize is thrown on after Deinitialize has released
 * what was built so far, whereas failures while reading or recognising a block end as a return of
 * 0. The stop flag is polled between the long building steps and after each feature.
 */
#include "recognition/acoustic-server/training_recognizer.h"

#include "recognition/acoustic-server/ac_ad_messages.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/core/phonetic_tree_builder.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

namespace {

// It never returns, so callers can use a pointer straight after the check that calls it.
[[noreturn]] void FailTraining(unsigned long code, const char* function, const char* parameters = "") {
  throw CQxWarningException(code, function, "CQxTrainingRecognizer", parameters, "");
}

}  // namespace

void CQxTrainingRecognizer::Initialize(CQxPersistentDataManager* store, const CQxString& user,
                                       const CQxContextSelection& selection) {
  // Tells the catch block below whether the store still has to be unblocked.
  bool blocked = false;  // the lexicon and the user model, while the interfaces are built
  try {
    m_store = store;
    m_user = user;
    m_selection = selection;
    m_language = selection.GetLanguageName();
    m_topic = selection.GetTopicName();

    m_references = std::make_unique<CQxAcousticalReferences>(0);
    // The store's lock is needed only for the load: m_references is this object's own, and
    // UpdateReferences fills it again later.
    if (!m_store->Acoustics().LoadLockAcousticalReferences(*m_references, m_user, m_language))
      FailTraining(kQxAcReferencesNotLoaded, "Initialize");
    m_store->Acoustics().UnLockAcousticalReferences(m_user, m_language);
    if (!m_store->Acoustics().LoadRecognizerParameters(m_parameters, m_language))
      FailTraining(kQxAcRecognizerParametersNotLoaded, "Initialize");
    m_phonemes = m_store->LanguageData().LoadPhonemeInventory(m_language);
    if (!m_phonemes) FailTraining(kQxAcPhonemesNotLoaded, "Initialize");
    m_inventory = std::make_unique<CQxRecSymInventory>(m_phonemes);
    if (!m_store->LanguageData().LoadRecSymInventory(*m_inventory, m_language)) FailTraining(kQxAcInventoryNotLoaded, "Initialize");

    // Loaded (held) for the recognizer's life; blocked only while the interfaces are built.
    if (m_store->Lexica().LoadUserLexicon(m_selection)) {
      m_lexicon = m_store->Lexica().BlockUserLexicon(m_selection);
      // Deinitialize unloads the lexicon only when m_lexicon is set, so a load whose block failed
      // has to be undone here. The user model below follows the same rule.
      if (!m_lexicon) m_store->Lexica().UnLoadUserLexicon(m_selection);
    }
    if (!m_lexicon) FailTraining(kQxAcModelsMissing, "Initialize");
    blocked = true;
    m_initial_model = m_store->LanguageModels().LoadInitialLanguageModel(m_selection);
    if (!m_initial_model) FailTraining(kQxAcModelsMissing, "Initialize");
    if (m_store->LanguageModels().LoadUserLanguageModel(m_selection)) {
      m_user_model = m_store->LanguageModels().BlockUserLanguageModel(m_selection);
      if (!m_user_model) m_store->LanguageModels().UnLoadUserLanguageModel(m_selection);
    }
    if (!m_user_model) FailTraining(kQxAcModelsMissing, "Initialize");
    m_lexicon_interface = std::make_unique<CQxLexiconInterface>(m_lexicon);
    m_short_term_model = std::make_unique<CQxShortTermLanguageModel>();
    // The interface is built on the two models, the short-term model and the lexicon interface, so
    // all of them must exist before it and be released after it.
    m_lm_interface = std::make_unique<CQxLanguageModelInterface>(*m_initial_model, *m_user_model, *m_short_term_model,
                                                                 *m_lexicon_interface);
    m_lm_interface->SetCache();
    m_store->LanguageModels().UnBlockUserLanguageModel(m_selection);
    m_store->Lexica().UnBlockUserLexicon(m_selection);
    blocked = false;
    if (m_stop) FailTraining(0, "Initialize", "interrupt detected");

    m_tree = std::make_unique<CQxPhoneticTree>(1);
    CQxPhoneticTreeBuilder builder(*m_inventory, *m_lexicon_interface, *m_lm_interface);
    if (!builder.Build(*m_tree)) FailTraining(0, "Initialize", "tree");
    if (m_stop) FailTraining(0, "Initialize", "interrupt detected");

    m_core = std::make_unique<CQxRecognizerCoreWrapper>();
    m_core->Install(m_parameters);
    InitCore();
  } catch (...) {
    // Unblocking comes before Deinitialize, which unloads the models and clears the pointers
    // tested here. If the initial model was missing, for example, m_user_model is still null and
    // only the lexicon is unblocked.
    if (blocked) {
      if (m_user_model) m_store->LanguageModels().UnBlockUserLanguageModel(m_selection);
      m_store->Lexica().UnBlockUserLexicon(m_selection);
    }
    Deinitialize();
    throw;
  }
}

// Ties the inventory to the segments of the current references and then starts the core on them.
// It runs again after each reload, because both steps depend on what m_references holds.
void CQxTrainingRecognizer::InitCore() {
  m_inventory->AttachSegments(*m_references);
  m_core->Init(*m_tree, *m_references, *m_lm_interface, *m_inventory, kWordIdRange, m_lexicon->GetArtificialBegin(),
               m_lexicon->GetSilenceID(), m_lexicon->GetNoID());
}

// Only the references are read again; the tree, lexicon and language models stay as Initialize
// built them.
unsigned long CQxTrainingRecognizer::UpdateReferences() {
  if (!m_core) return 0;
  if (!m_store->Acoustics().LoadLockAcousticalReferences(*m_references, m_user, m_language)) return 0;
  m_store->Acoustics().UnLockAcousticalReferences(m_user, m_language);
  InitCore();
  return 1;
}

unsigned long CQxTrainingRecognizer::ProcessBlock(CQxAcBlock& block) {
  if (!m_core) return 0;
  m_core->SetArtificialBegin(m_lexicon->GetArtificialBegin());
  unsigned long count = 0;
  try {
    // The features must match the front end the references were trained for, so the block is asked
    // for that kind. No source, or an exception while getting it, means 0 before the core is
    // started.
    if (!block.GetFeatureSource(m_references->GetFrontEndDescriptor())) return 0;
    block.RewindFeatures();
    count = block.GetFeatureCount();
  } catch (...) {
    return 0;
  }
  try {
    m_core->StartDict();
    if (m_stop) {
      m_core->StopDict_Fr();
      return 0;
    }
    QxFeatureVector feature{};
    CQxRecognitionResult result;
    unsigned long time_ms = 0;
    // Each feature stands for 10 ms: the first is passed with time 0, the second with 10 and the
    // third with 20.
    for (unsigned long i = 0; i < count; ++i) {
      // The count was taken beforehand, so running out early is an error. The exception ends in
      // the catch below, which stops the core and returns 0.
      if (!block.GetNextFeature(&feature)) FailTraining(kFeaturesEnded, "ProcessBlock");
      m_core->ProcessFeature(feature, time_ms);
      time_ms += 10;
      // The temporary unique_ptr lives until the end of the statement, so the partial result
      // exists during the call and is deleted after it.
      result.ConcatenateDestroy(std::unique_ptr<CQxRecognitionResult>(m_core->GetResult()).get());
      if (m_stop) {
        m_core->StopDict_Fr();
        return 0;
      }
    }
    m_core->StopDict_Fr();
    result.ConcatenateDestroy(std::unique_ptr<CQxRecognitionResult>(m_core->GetFinalResult()).get());
    const CQxResultWordPath& path = result.GetBestWordPath();
    // With no words recognised, the block keeps the sequences it had.
    if (path.Length() == 0) return 0;
    CQxPhonemeSequenceList phonemes;
    for (unsigned long i = 0; i < path.Length(); ++i) {
      CQxPhonemeSequence sequence;
      // One phoneme sequence is added per word, in spoken order; the last argument, 0, picks the
      // first pronunciation.
      m_lexicon_interface->GetPhoneticTranscription(sequence, path[i].GetWordID(), 0);
      phonemes.AppendCopy(sequence);
    }
    CQxSymSequenceList symbols;
    if (!m_inventory->PhonemeSeqListToRecSymSeqList(phonemes, symbols)) return 0;
    block.SetRecSymSeqList(symbols);
    return 1;
  } catch (...) {
    m_core->StopDict_Fr();
    return 0;
  }
}

// Works on a half-built recognizer and can run twice, as after a failed Initialize followed by the
// destructor: each unload depends on its pointer, and the pointers are cleared at the end.
void CQxTrainingRecognizer::Deinitialize() {
  try {
    // Users go before what they use: the core, then the tree and interfaces, and only then the
    // store's models that these read.
    m_core.reset();
    m_tree.reset();
    m_lm_interface.reset();
    m_lexicon_interface.reset();
    m_short_term_model.reset();
    if (m_store) {
      if (m_user_model) m_store->LanguageModels().UnLoadUserLanguageModel(m_selection);
      if (m_initial_model) m_store->LanguageModels().UnLoadInitialLanguageModel(m_selection);
      if (m_lexicon) m_store->Lexica().UnLoadUserLexicon(m_selection);
      if (m_phonemes) m_store->LanguageData().UnLoadPhonemeInventory(m_language);
    }
  } catch (...) {
    // Releasing goes on regardless.
  }
  m_user_model = nullptr;
  m_initial_model = nullptr;
  m_lexicon = nullptr;
  m_phonemes = nullptr;
  // The inventory was attached to segments of the references, so it is released first.
  m_inventory.reset();
  m_references.reset();
}
