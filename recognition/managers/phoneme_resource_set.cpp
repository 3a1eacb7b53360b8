/*
 * Takes the acoustic base and text-format data from the store and builds the lexicon, models and
 * interfaces itself. The inherited pointers only refer to what the unique_ptr members own, while
 * the two interfaces are deleted by hand. Unload undoes a completed Load and acts only when
 * m_loaded is set.
 */
#include "recognition/managers/phoneme_resource_set.h"

#include "recognition/models/flip_flop_language_model_interface.h"

uint32_t CQxPhonemeResourceSet::Load(const CQxString& dictation, const CQxUser& user,
                                     const CQxContextSelection& selection, const CQxWordList&,
                                     CQxPhoneticTree& tree, uint32_t full_load) {
  if (m_loaded) return QXRCG_OK;
  if (m_store == nullptr) return QXRCG_PARAMETERS;
  m_dictation = dictation;
  m_user = user.GetName();
  m_selection = selection;
  if (uint32_t code = LoadAcousticBase()) return code;
  m_text_format = m_store->LoadTextFormatData(m_selection.GetContextName());
  if (m_text_format == nullptr) {
    // Unload would do nothing yet, as m_loaded is still 0, so the acoustic base is given back
    // here.
    ReleaseAcousticBase();
    return QXRCG_TEXT_FORMAT_DATA;
  }
  Progress(25);

  m_phoneme_model = std::make_unique<CQxPhonemeLanguageModel>(*m_acoustic.GetPhonemeInventory(), *GetSymbolInventory());
  m_phoneme_model->GenerateLM();
  // A copy keeps the model's ids; the set's lexicon must be changeable, the model's is not.
  m_phoneme_lexicon = std::make_unique<CQxUserLexicon>(m_phoneme_model->GetUserLexicon());
  m_user_lexicon = m_phoneme_lexicon.get();
  Progress(40);
  m_lexicon_interface = new CQxLexiconInterface(m_user_lexicon);
  // This model and the short-term one stay empty; they exist because Init takes a reference to
  // each.
  m_own_initial_model = std::make_unique<CQxLogLanguageModel>();
  m_initial_model = m_own_initial_model.get();
  Progress(50);
  m_user_model = m_phoneme_model.get();
  Progress(55);
  m_own_short_term_model = std::make_unique<CQxShortTermLanguageModel>();
  m_short_term_model = m_own_short_term_model.get();

  auto* flip_flop = new CQxFlipFlopLanguageModelInterface;
  flip_flop->SetPenaltyValues(20, 1000, 20, 1000, 1);
  m_lm_interface = flip_flop;
  m_lm_interface->Init(*m_initial_model, *m_user_model, *m_short_term_model, *m_lexicon_interface);
  // The weight 1.0 stands second, as the phoneme model does in Init's arguments.
  const double weights[] = {0.0, 1.0, 0.0};
  m_lm_interface->SetWeights(weights);

  const uint32_t code = BuildTree(tree, full_load);
  // Set before the result is looked at, so that Unload runs in full when the tree could not be
  // built.
  m_loaded = 1;
  if (code != QXRCG_OK) {
    Unload();
    return code;
  }
  Progress(95);
  return QXRCG_OK;
}

void CQxPhonemeResourceSet::Unload() {
  if (!m_loaded) return;
  ReleaseAcousticBase();
  // The selection kept by Load names the context, so the same data is given back that was taken.
  m_store->UnLoadTextFormatData(m_selection.GetContextName());
  // The interface detaches itself from the user model: it goes first.
  delete m_lm_interface;
  // Deleted after the language-model interface, which was initialised with it, and before the
  // lexicon it was built on.
  delete m_lexicon_interface;
  m_lm_interface = nullptr;
  m_lexicon_interface = nullptr;
  m_own_short_term_model.reset();
  m_own_initial_model.reset();
  m_phoneme_lexicon.reset();
  m_phoneme_model.reset();
  // These pointed into the objects just destroyed and are cleared so that none dangles before the
  // next Load.
  m_short_term_model = nullptr;
  m_user_model = nullptr;
  m_initial_model = nullptr;
  m_user_lexicon = nullptr;
  m_text_format = nullptr;
  m_loaded = 0;
}
