/*
 * Opens and closes what one dictation's adaptation needs, each manager adding its own resources to
 * those of the base class. InitAdaptation works in steps, undoes the earlier ones when a later one
 * fails, and sets m_initialized last; CloseAdaptation and the short-term AdaptLM refuse to run
 * without it. A lexicon or model blocked in the store has to be unblocked under the same selection
 * and name, which is why closing goes back to the saved dictation.
 */
#include "recognition/language/short_term_adaptation_manager.h"

#include "recognition/lexica/lexicon_ids.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

CQxShortTermAdaptationManager::~CQxShortTermAdaptationManager() {
  // The close has to happen here: once this destructor ends, a virtual call from the base no
  // longer reaches this class's CloseAdaptation.
  if (m_initialized) CloseAdaptation();
}

unsigned long CQxShortTermAdaptationManager::InitAdaptation(const CQxRecognitionDictation& dictation) {
  if (!CQxContextAdaptationManager::InitAdaptation(dictation)) return 0;
  if (!AttachShortTermLexicon()) {
    // The code is read before the base closes, since closing may record an error of its own.
    unsigned long code = GetLastError();
    CQxContextAdaptationManager::CloseAdaptation();
    return SetLastError(code), 0;
  }
  const CQxContextSelection& selection = dictation.GetContextSelection();
  const CQxString& name = dictation.GetName();
  CQxShortTermLanguageModel* model = m_store->LanguageModels().BlockShortTermLanguageModel(selection, name);
  if (!model) {
    // The store takes the model over only when SetShortTermLanguageModel succeeds; until then
    // fresh still deletes it. The pointer to use comes from the second block call, and a null
    // there ends in QXAD_ST_LM just like a refused store.
    auto fresh = std::make_unique<CQxShortTermLanguageModel>();
    if (m_store->LanguageModels().SetShortTermLanguageModel(fresh.get(), selection, name)) {
      fresh.release();
      model = m_store->LanguageModels().BlockShortTermLanguageModel(selection, name);
    }
  }
  if (!model) {
    m_store->Lexica().UnBlockShortTermLexicon(selection, name);
    CQxContextAdaptationManager::CloseAdaptation();
    return SetLastError(QXAD_ST_LM), 0;
  }
  // The model counts the words of the short-term lexicon, whose ids it must hold; the range is not
  // stored, and a model made elsewhere may not have it yet.
  CQxSTNgramContainer& container = model->GetContainer();
  if (container.GetFirst() == 0 && container.GetLast() == 0) model->SetCtxtRange(kQxFirstShortTermID, kQxEndShortTermID - 1);
  m_short_term_model = model;
  m_adaptor = std::make_unique<CQxOnlineAdaptor>(*m_lexicon_interface, *model);
  m_initialized = 1;
  return 1;
}

unsigned long CQxShortTermAdaptationManager::CloseAdaptation() {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  const CQxContextSelection& selection = m_dictation.GetContextSelection();
  const CQxString& name = m_dictation.GetName();
  // The adaptor refers to the model: it goes before the model is given back.
  m_adaptor.reset();
  unsigned long lexicon = m_store->Lexica().UnBlockShortTermLexicon(selection, name);
  unsigned long model = m_store->LanguageModels().UnBlockShortTermLanguageModel(selection, name);
  m_short_term_model = nullptr;
  // Both unblocks have run before either result is looked at, so a failure with the lexicon does
  // not keep the model blocked.
  if (!lexicon || !model) return SetLastError(m_store->GetError(0)), 0;
  return CQxContextAdaptationManager::CloseAdaptation();
}

unsigned long CQxShortTermAdaptationManager::AdaptLM(const CQxWordList& words, unsigned long, unsigned long) {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  // The model counts short-term words only: the other words (the online adaptor's gaps) are left out
  // rather than refused by the model.
  CQxWordIdList ids(0, 1);
  for (unsigned long i = 0; i < words.Length(); ++i) {
    const uint16_t id = m_adaptor->LexiconCheck(CQxGrapheme(words[i].GetSpelling()));
    if (id != 0) ids.Append(id);
  }
  // With no short-term word left the model is not touched, yet the request still succeeds and is
  // answered.
  if (ids.Length() != 0 && m_adaptor->AdaptLanguageModel(ids) != 0) return SetLastError(QXAD_LM_ADAPTATION), 0;
  Reply(kQxAdLMAdapted);
  return 1;
}

CQxCtxAdaptationManager::~CQxCtxAdaptationManager() {
  if (m_initialized) {
    // Destruction saves nothing: with automatic save off, CloseAdaptation cannot stop early on a
    // failed save and goes on to unblock the lexicon.
    m_automatic_save = 0;
    CloseAdaptation();
  }
}

unsigned long CQxCtxAdaptationManager::InitAdaptation(const CQxRecognitionDictation& dictation) {
  if (!CQxContextAdaptationManager::InitAdaptation(dictation)) return 0;
  if (!AttachShortTermLexicon()) {
    unsigned long code = GetLastError();
    CQxContextAdaptationManager::CloseAdaptation();
    return SetLastError(code), 0;
  }
  m_adaptor = std::make_unique<CQxAdaptor>(*m_lexicon_interface);
  m_initialized = 1;
  return 1;
}

unsigned long CQxCtxAdaptationManager::CloseAdaptation() {
  if (!m_initialized) return SetLastError(QXAD_NOT_INITIALIZED), 0;
  if (m_automatic_save && !SaveContext()) return 0;
  if (!m_store->Lexica().UnBlockShortTermLexicon(m_dictation.GetContextSelection(), m_dictation.GetName())) {
    return SetLastError(m_store->GetError(0)), 0;
  }
  return CQxContextAdaptationManager::CloseAdaptation();
}
