/*
 * Loads what a dictation needs in stages: acoustic part, text format, user and short-term lexicon,
 * then initial, user and short-term language model, and finally the phonetic tree. Load blocks
 * each lexicon and model while it works and lifts the blocks at the end, keeping them loaded until
 * Unload. When a later stage fails, Fail gives back the completed ones in reverse. m_selection and
 * m_dictation are the store keys, so they must stay unchanged between Load and Unload.
 */
#include "recognition/managers/dictation_resource_set.h"

#include "recognition/managers/resource_set_settings.h"

// The level names the last completed stage, and the cases fall through from there down to the
// acoustic part. Fail(kInitialModel, code), for instance, releases the initial model, both lexica,
// the text format and the acoustic part, but leaves the user model alone. The lexicon and model
// cases expect their stage both loaded and blocked, so a stage that got only halfway is undone by
// the caller first.
uint32_t CQxDictationResourceSet::Fail(Level from, uint32_t code) {
  const CQxContextSelection& s = m_selection;
  switch (from) {
    case kShortTermModel:
      // The interface detaches itself from the user model: it goes before the model may.
      delete m_lm_interface;
      m_lm_interface = nullptr;
      m_store->UnBlockShortTermLanguageModel(s, m_dictation);
      m_store->UnLoadShortTermLanguageModel(s, m_dictation);
      m_short_term_model = nullptr;
      [[fallthrough]];
    case kUserModel:
      m_store->UnBlockUserLanguageModel(s);
      m_store->UnLoadUserLanguageModel(s);
      m_user_model = nullptr;
      [[fallthrough]];
    case kInitialModel:
      m_store->UnBlockInitialLanguageModel(s);
      m_store->UnLoadInitialLanguageModel(s);
      m_initial_model = nullptr;
      [[fallthrough]];
    case kShortTermLexicon:
      m_store->UnBlockShortTermLexicon(s, m_dictation);
      m_store->UnLoadShortTermLexicon(s, m_dictation);
      delete m_lexicon_interface;
      m_lexicon_interface = nullptr;
      m_short_term_lexicon = nullptr;
      [[fallthrough]];
    case kUserLexicon:
      m_store->UnBlockUserLexicon(s);
      m_store->UnLoadUserLexicon(s);
      m_user_lexicon = nullptr;
      [[fallthrough]];
    case kTextFormat:
      m_store->UnLoadTextFormatData(s.GetContextName());
      m_text_format = nullptr;
      [[fallthrough]];
    case kAcoustic:
      ReleaseAcousticBase();
  }
  return code;
}

uint32_t CQxDictationResourceSet::Load(const CQxString& dictation, const CQxUser& user,
                                       const CQxContextSelection& selection, const CQxWordList&,
                                       CQxPhoneticTree& tree, uint32_t full_load) {
  if (m_loaded) return QXRCG_OK;
  if (m_store == nullptr) return QXRCG_PARAMETERS;
  m_dictation = dictation;
  m_user = user.GetName();
  m_selection = selection;
  const CQxContextSelection& s = m_selection;
  if (uint32_t code = LoadAcousticBase()) return code;

  m_text_format = m_store->LoadTextFormatData(s.GetContextName());
  if (m_text_format == nullptr) return Fail(kAcoustic, QXRCG_TEXT_FORMAT_DATA);
  Progress(25);

  if (m_store->LoadUserLexicon(s) == nullptr) return Fail(kTextFormat, QXRCG_LEXICON);
  m_user_lexicon = m_store->BlockUserLexicon(s);
  if (m_user_lexicon == nullptr) {
    // Loaded but not blocked: the load is undone here, since Fail starts at the stage below and
    // would miss it.
    m_store->UnLoadUserLexicon(s);
    return Fail(kTextFormat, QXRCG_LEXICON);
  }
  Progress(40);

  // A dictation without a short-term lexicon gets a new one. Once the store has taken it, it is
  // loaded like an existing one, so that the UnLoad in Fail or Unload has its counterpart.
  if (m_store->LoadShortTermLexicon(s, m_dictation) == nullptr) {
    auto* fresh = new CQxShortTermLexicon;
    if (!m_store->SetShortTermLexicon(fresh, s, m_dictation)) {
      delete fresh;  // the store took it only on success
      return Fail(kUserLexicon, QXRCG_SHORT_TERM_LEXICON);
    }
    if (m_store->LoadShortTermLexicon(s, m_dictation) == nullptr) return Fail(kUserLexicon, QXRCG_SHORT_TERM_LEXICON);
  }
  m_short_term_lexicon = m_store->BlockShortTermLexicon(s, m_dictation);
  if (m_short_term_lexicon == nullptr) {
    m_store->UnLoadShortTermLexicon(s, m_dictation);
    return Fail(kUserLexicon, QXRCG_SHORT_TERM_LEXICON);
  }
  // From here on the interface belongs to the kShortTermLexicon level, which deletes it.
  m_lexicon_interface = new CQxLexiconInterface(m_user_lexicon);
  m_lexicon_interface->AttachSTLexicon(m_short_term_lexicon);

  if (m_store->LoadInitialLanguageModel(s) == nullptr) return Fail(kShortTermLexicon, QXRCG_INITIAL_MODEL);
  m_initial_model = m_store->BlockInitialLanguageModel(s);
  if (m_initial_model == nullptr) {
    m_store->UnLoadInitialLanguageModel(s);
    return Fail(kShortTermLexicon, QXRCG_INITIAL_MODEL);
  }
  Progress(50);

  if (m_store->LoadUserLanguageModel(s) == nullptr) return Fail(kInitialModel, QXRCG_USER_MODEL);
  m_user_model = m_store->BlockUserLanguageModel(s);
  if (m_user_model == nullptr) {
    m_store->UnLoadUserLanguageModel(s);
    return Fail(kInitialModel, QXRCG_USER_MODEL);
  }
  Progress(55);

  // Same path as for the short-term lexicon. Failures return QXRCG_USER_MODEL, as in the stage
  // before, so the code alone does not tell the two apart.
  if (m_store->LoadShortTermLanguageModel(s, m_dictation) == nullptr) {
    auto* fresh = new CQxShortTermLanguageModel;
    if (!m_store->SetShortTermLanguageModel(fresh, s, m_dictation)) {
      delete fresh;
      return Fail(kUserModel, QXRCG_USER_MODEL);
    }
    if (m_store->LoadShortTermLanguageModel(s, m_dictation) == nullptr) return Fail(kUserModel, QXRCG_USER_MODEL);
  }
  m_short_term_model = m_store->BlockShortTermLanguageModel(s, m_dictation);
  if (m_short_term_model == nullptr) {
    m_store->UnLoadShortTermLanguageModel(s, m_dictation);
    return Fail(kUserModel, QXRCG_USER_MODEL);
  }

  m_lm_interface = new CQxLanguageModelInterface(*m_initial_model, *m_user_model, *m_short_term_model,
                                                 *m_lexicon_interface);
  m_lm_interface->SetCache();
  CQxDictationSetSettings settings;
  // The interface's own values are the starting point, and a setting that ends up as 0 leaves the
  // interface as it is.
  settings.command_penalty = m_lm_interface->GetCommandPenalty();
  settings.maximal_class_word_count = m_lm_interface->GetMaximalClassWordCount();
  settings.Load();
  if (settings.command_penalty > 0) m_lm_interface->SetCommandPenalty(static_cast<uint16_t>(settings.command_penalty));
  if (settings.maximal_class_word_count > 0)
    m_lm_interface->SetMaximalClassWordCount(static_cast<uint16_t>(settings.maximal_class_word_count));

  // Every stage is complete by now, so a failed tree build unwinds from the top, interfaces
  // included.
  if (uint32_t code = BuildTree(tree, full_load)) return Fail(kShortTermModel, code);

  Progress(95);
  // The blocks go in the reverse of the order they were taken; the loads and the member pointers
  // stay.
  m_store->UnBlockShortTermLanguageModel(s, m_dictation);
  m_store->UnBlockUserLanguageModel(s);
  m_store->UnBlockInitialLanguageModel(s);
  m_store->UnBlockShortTermLexicon(s, m_dictation);
  m_store->UnBlockUserLexicon(s);
  // Set last, so that Unload after a failed Load returns at once instead of releasing again what
  // Fail gave back.
  m_loaded = 1;
  return QXRCG_OK;
}

void CQxDictationResourceSet::Unload() {
  if (!m_loaded) return;
  const CQxContextSelection& s = m_selection;
  // The interface detaches itself from the user model: it goes before the model may.
  delete m_lm_interface;
  delete m_lexicon_interface;
  m_lm_interface = nullptr;
  m_lexicon_interface = nullptr;
  // No UnBlock calls are needed here, unlike in Fail, because Load has already lifted the blocks.
  m_store->UnLoadShortTermLanguageModel(s, m_dictation);
  m_store->UnLoadUserLanguageModel(s);
  m_store->UnLoadInitialLanguageModel(s);
  m_store->UnLoadShortTermLexicon(s, m_dictation);
  m_store->UnLoadUserLexicon(s);
  m_store->UnLoadTextFormatData(s.GetContextName());
  ReleaseAcousticBase();
  m_short_term_model = nullptr;
  m_user_model = nullptr;
  m_initial_model = nullptr;
  m_short_term_lexicon = nullptr;
  m_user_lexicon = nullptr;
  m_text_format = nullptr;
  m_loaded = 0;
}
