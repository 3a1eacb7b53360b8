/*
 * Loads what the recognizer needs to follow a text known in advance, and frees it again. Load
 * takes the acoustic base from the store, prepares a private lexicon, wraps empty models around it
 * and lets a batch adaptor count the word list into the user model. Only then does the
 * language-model interface join the parts and the phonetic tree get built or updated. A full load
 * has to come first, since a lighter one reuses the private lexicon left by it.
 */
#include "recognition/managers/word_list_resource_set.h"

#include "recognition/lexica/user_lex_iter.h"
#include "recognition/models/adaptors.h"
#include "recognition/models/flip_flop_language_model_interface.h"
#include "recognition/managers/resource_set_settings.h"

// Without a stored training lexicon the private copy simply stays as it is, and the load goes on.
void CQxWordListResourceSet::MergeTrainingLexicon() {
  const CQxContextSelection training =
      CQxContextSelectionGenerator::GetInitialTrainingContextSelection(CQxLanguage(Language()));
  const CQxUserLexicon* lexicon = m_store->LoadUserLexicon(training);
  if (lexicon == nullptr) return;
  for (CQxUserLexIter it(lexicon); it.IsValid(); ++it) {
    CQxPhonemeSequenceList variants;
    it(variants);
    const CQxGrapheme& spelling = it();
    // An id of 0 marks an unknown spelling. A known word keeps its id, class and flags and only
    // has its transcriptions replaced.
    const uint16_t known = m_private_lexicon->GetCtxEntryID(spelling);
    if (known != 0) {
      m_private_lexicon->ReplacePhoneticTranscription(known, variants);
      continue;
    }
    uint16_t id = 0;
    // Flags are set through the id that AddEntry fills in, so a word that could not be added is
    // skipped.
    if (m_private_lexicon->AddEntry(id, spelling, variants, it.ClassID()) == 0)
      m_private_lexicon->SetFlags(id, lexicon->GetFlags(*it));
  }
  // The iterator reads from the borrowed lexicon, so it is given back only after the loop.
  m_store->UnLoadUserLexicon(training);
}

uint32_t CQxWordListResourceSet::Load(const CQxString& dictation, const CQxUser& user,
                                      const CQxContextSelection& selection, const CQxWordList& words,
                                      CQxPhoneticTree& tree, uint32_t full_load) {
  // A second Load without Unload changes nothing: the new word list is ignored.
  if (m_loaded) return QXRCG_OK;
  if (m_store == nullptr) return QXRCG_PARAMETERS;
  m_dictation = dictation;
  m_user = user.GetName();
  m_selection = selection;
  if (uint32_t code = LoadAcousticBase()) return code;
  CQxWordListSetSettings settings;
  settings.Load();
  m_pruning_factor = static_cast<uint32_t>(settings.pruning_factor);
  Progress(25);

  // The caller's selection served the acoustic base; the lexicon comes from the user's default
  // context instead.
  m_selection = user.GetDefaultContextSelection();
  if (full_load) {
    const CQxUserLexicon* stored = m_store->LoadUserLexicon(m_selection);
    if (stored == nullptr) {
      ReleaseAcousticBase();
      return QXRCG_LEXICON;
    }
    // Copying first lets the stored lexicon be given back at once and keeps the merge out of it.
    m_private_lexicon = std::make_unique<CQxUserLexicon>(*stored);
    m_store->UnLoadUserLexicon(m_selection);
    MergeTrainingLexicon();
  } else if (m_private_lexicon == nullptr) {
    ReleaseAcousticBase();
    return QXRCG_LEXICON;
  }
  m_user_lexicon = m_private_lexicon.get();

  m_own_text_format = std::make_unique<CQxTextFormatData>();
  m_text_format = m_own_text_format.get();
  Progress(40);
  m_lexicon_interface = new CQxLexiconInterface(m_user_lexicon);
  m_own_initial_model = std::make_unique<CQxLogLanguageModel>();
  m_initial_model = m_own_initial_model.get();
  Progress(50);
  m_own_user_model = std::make_unique<CQxUserLanguageModel>();
  m_user_model = m_own_user_model.get();
  m_own_short_term_model = std::make_unique<CQxShortTermLanguageModel>();
  m_short_term_model = m_own_short_term_model.get();
  Progress(55);

  // The adaptor gets the user model directly because the language-model interface does not exist
  // yet.
  CQxBatchAdaptor adaptor(*m_lexicon_interface, m_user_model);
  CQxWordIdList sequence;
  // With the begin id in front, the first word also gets a bigram. For plain words 7 and 9 with an
  // unknown word between them, the sequence is begin, 7, gap, 9: it yields the bigram (begin, 7),
  // while 9 gets a unigram only.
  sequence.Append(adaptor.GetArtificialBegin());
  for (unsigned long i = 0; i < words.Length(); ++i) {
    uint16_t id = 0;
    sequence.Append(m_lexicon_interface->GetContextEntryID(words[i].GetSpelling(), id) == 0 ? id
                                                                                              : adaptor.GetGapID());
  }
  if (settings.use_flip_flop) {
    auto* flip_flop = new CQxFlipFlopLanguageModelInterface;
    flip_flop->SetPenaltyValues(
        static_cast<uint16_t>(settings.valid_bigram), static_cast<uint16_t>(settings.invalid_bigram),
        static_cast<uint16_t>(settings.valid_unigram), static_cast<uint16_t>(settings.invalid_unigram),
        static_cast<uint32_t>(settings.iterations));
    m_lm_interface = flip_flop;
    adaptor.AdaptLanguageModel(sequence);
  } else {
    m_lm_interface = new CQxLanguageModelInterface;
    m_adaptation_number = static_cast<uint32_t>(settings.adaptation_number);
    // Each pass adds 1 to the same counts, so three passes give a bigram that occurs once a count
    // of 3. An error ends the passes but not the load.
    for (uint32_t pass = 0; pass < m_adaptation_number; ++pass)
      if (adaptor.AdaptLanguageModel(sequence) != 0) break;
  }
  m_lm_interface->Init(*m_initial_model, *m_user_model, *m_short_term_model, *m_lexicon_interface);
  // Same order as the models in Init: initial, user, short-term. Only the user model counts.
  const double weights[] = {0.0, 1.0, 0.0};
  m_lm_interface->SetWeights(weights);

  const uint32_t code = full_load ? BuildTree(tree, 1) : UpdateUnigrams(tree);
  // Set before the result is checked, because Unload returns at once while the flag is 0 and would
  // free nothing after a failed tree step.
  m_loaded = 1;
  if (code != QXRCG_OK) {
    Unload();
    return code;
  }
  Progress(95);
  return QXRCG_OK;
}

void CQxWordListResourceSet::DeleteMadeObjects() {
  // The interface detaches itself from the user model: it goes first.
  delete m_lm_interface;
  delete m_lexicon_interface;
  m_lm_interface = nullptr;
  m_lexicon_interface = nullptr;
  m_own_short_term_model.reset();
  m_own_user_model.reset();
  m_own_initial_model.reset();
  m_own_text_format.reset();
  // These pointers referred to the objects just freed, so they are cleared with them.
  m_short_term_model = nullptr;
  m_user_model = nullptr;
  m_initial_model = nullptr;
  m_text_format = nullptr;
}

// Repeated calls do nothing, so the destructor can call it after an explicit Unload or a failed
// Load.
void CQxWordListResourceSet::Unload() {
  if (!m_loaded) return;
  ReleaseAcousticBase();
  DeleteMadeObjects();
  m_loaded = 0;
}
