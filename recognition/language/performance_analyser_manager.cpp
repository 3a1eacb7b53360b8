/*
 * Runs one error-rate or perplexity calculation at a time on a worker thread, with resources
 * borrowed from the store. A Prepare call takes the resources, a Calculate call keeps the texts
 * and starts the worker, and the worker goes through Run to Finish, which gives the resources back
 * and replies. Prepare must succeed before Calculate, because the worker uses the lexicon,
 * formattor and models without checking them. m_running, m_aborted and m_abandoned, guarded by
 * m_lock, decide whether the worker or the aborting thread releases.
 */
#include "recognition/language/performance_analyser_manager.h"

#include "recognition/language/error_rate_alignment.h"
#include "recognition/language/performance_analyser_errors.h"
#include "recognition/language/perplexity.h"
#include "recognition/language/text_formattor.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

CQxPerformanceAnalyserManager::CQxPerformanceAnalyserManager(CQxPersistentDataManager* store) : m_store(store) {}

CQxPerformanceAnalyserManager::~CQxPerformanceAnalyserManager() { Shutdown(); }

// Aborts under the running calculation's own owner, so the owner test in AbortCalculation passes
// whichever client started it. With nothing running, the abort only leaves an error code, which is
// cleared at the end.
void CQxPerformanceAnalyserManager::Shutdown() {
  CQxString owner;
  {
    CQxBlockExcluder hold(m_lock);
    owner = m_owner;
  }
  AbortCalculation(owner);
  CQxBlockExcluder hold(m_lock);
  if (m_running) return;  // an abandoned worker gives everything back itself
  ReapWorker();
  ReleaseAll();
  m_last_error = 0;
}

uint32_t CQxPerformanceAnalyserManager::TakeLastError() {
  CQxBlockExcluder hold(m_lock);
  const uint32_t code = m_last_error;
  m_last_error = 0;
  return code;
}

std::unique_ptr<CQxThread> CQxPerformanceAnalyserManager::StartWorker(QxThreadProcedure procedure) {
  auto thread = std::make_unique<CQxThread>(procedure, this, 0);
  if (!thread->Start()) return nullptr;
  return thread;
}

// Callers hold m_lock and know that m_running is false, so the worker is already past Finish or
// never got there.
void CQxPerformanceAnalyserManager::ReapWorker() { m_thread.reset(); }

unsigned long CQxPerformanceAnalyserManager::PrepareLexicon(const CQxContextSelection& selection) {
  CQxBlockExcluder hold(m_lock);
  if (m_running) {
    m_last_error = QXPA_STILL_RUNNING;
    return 0;
  }
  // A worker cannot destroy its own thread object, so the one from the previous calculation stays
  // until the next request, abort or shutdown.
  ReapWorker();
  m_last_error = 0;
  m_selection = selection;
  m_user_lexicon = m_store->Lexica().LockUserLexicon(selection);
  if (m_user_lexicon == nullptr) {
    m_last_error = QXPA_NO_USER_LEXICON;
    return 0;
  }
  m_lexicon = std::make_unique<CQxLexiconInterface>(m_user_lexicon);
  if (m_formattor) {
    // Each load is matched by an unload under the name it was loaded with; m_selection already
    // holds the new request's context here.
    m_store->LanguageData().UnLoadTextFormatData(m_formattor_context);
    m_formattor.reset();
  }
  const CQxTextFormatData* data = m_store->LanguageData().LoadTextFormatData(selection.GetContextName());
  if (data == nullptr) {
    m_lexicon.reset();
    m_store->Lexica().UnLockUserLexicon(selection);
    m_user_lexicon = nullptr;
    m_last_error = QXPA_NO_TEXT_FORMAT_DATA;
    return 0;
  }
  m_formattor_context = selection.GetContextName();
  m_formattor = std::make_unique<CQxTextFormattor>(data, m_lexicon.get());
  return 1;
}

unsigned long CQxPerformanceAnalyserManager::PrepareLanguageModels(const CQxContextSelection& selection) {
  if (!PrepareLexicon(selection)) return 0;
  CQxBlockExcluder hold(m_lock);
  m_user_model = m_store->LanguageModels().LockUserLanguageModel(selection);
  if (m_user_model == nullptr) {
    // ReleaseLexicon may store an unlock error, so the code for the missing model is set after it
    // and is the one the client sees.
    ReleaseLexicon();
    m_last_error = QXPA_NO_USER_MODEL;
    return 0;
  }
  m_initial_model = m_store->LanguageModels().LockInitialLanguageModel(selection);
  if (m_initial_model == nullptr) {
    m_store->LanguageModels().UnLockUserLanguageModel(selection);
    m_user_model = nullptr;
    ReleaseLexicon();
    m_last_error = QXPA_NO_INITIAL_MODEL;
    return 0;
  }
  m_short_term_model = std::make_unique<CQxShortTermLanguageModel>();
  m_language_model = std::make_unique<CQxLanguageModelInterface>();
  m_language_model->Init(*m_initial_model, *m_user_model, *m_short_term_model, *m_lexicon);
  m_language_model->SetWeight(100);
  const double weights[] = {0.5, 0.5, 0.0};
  m_language_model->SetWeights(weights);
  m_language_model->RecalculateWeights();
  return 1;
}

unsigned long CQxPerformanceAnalyserManager::ReleaseLexicon() {
  CQxBlockExcluder hold(m_lock);
  if (m_formattor) {
    m_store->LanguageData().UnLoadTextFormatData(m_formattor_context);
    m_formattor.reset();
  }
  m_lexicon.reset();
  if (m_user_lexicon == nullptr) return 1;
  // Cleared before the unlock, so a failed unlock is reported once and a later release does not
  // try it again.
  m_user_lexicon = nullptr;
  if (!m_store->Lexica().UnLockUserLexicon(m_selection)) {
    m_last_error = static_cast<uint32_t>(m_store->GetError(1));
    return 0;
  }
  return 1;
}

unsigned long CQxPerformanceAnalyserManager::ReleaseAll() {
  CQxBlockExcluder hold(m_lock);
  // The interface was initialised with references to the models and the lexicon, so it goes before
  // they do.
  m_language_model.reset();
  unsigned long ok = 1;
  if (m_initial_model != nullptr) {
    m_initial_model = nullptr;
    if (!m_store->LanguageModels().UnLockInitialLanguageModel(m_selection)) {
      m_last_error = static_cast<uint32_t>(m_store->GetError(1));
      ok = 0;
    }
  }
  if (m_user_model != nullptr) {
    m_user_model = nullptr;
    if (!m_store->LanguageModels().UnLockUserLanguageModel(m_selection)) {
      m_last_error = static_cast<uint32_t>(m_store->GetError(1));
      ok = 0;
    }
  }
  m_short_term_model.reset();
  // The lexicon goes back even when a model could not be unlocked.
  return ReleaseLexicon() && ok;
}

unsigned long CQxPerformanceAnalyserManager::Start(Kind kind, const CQxString& owner) {
  CQxBlockExcluder hold(m_lock);
  // The lock is held until m_thread is set. Even a worker that ends at once waits in Finish, so it
  // cannot clear m_running before Start has finished its own bookkeeping.
  m_running = true;
  m_aborted = m_abandoned = false;
  m_owner = owner;
  // Indexed by Kind, so the order must match the enum: kPerplexity is 2 and picks the third
  // procedure.
  static constexpr QxThreadProcedure kProcedures[] = {DoGraphemeBasedErrorCalculation,
                                                      DoPhoneticBasedErrorCalculation, DoPerplexityCalculation};
  m_thread = StartWorker(kProcedures[kind]);
  if (m_thread) return 1;
  // Nobody would answer the client: give everything back and let the request fail.
  m_running = false;
  ReleaseAll();
  m_last_error = QXPA_NO_WORKER;
  return 0;
}

// Works on copies because the first word's flags are changed, so that neither text starts with a
// blank. The worker gets plain texts, which ErrorRate splits again into words of the locked
// lexicon.
void CQxPerformanceAnalyserManager::KeepTexts(const CQxWordList& reference, const CQxWordList& recognized) {
  CQxWordList rows = reference, columns = recognized;
  if (rows.Length() > 0) rows[0].SetFlags(rows[0].GetFlags() | QXTF_NO_LEADING_BLANK);
  if (columns.Length() > 0) columns[0].SetFlags(columns[0].GetFlags() | QXTF_NO_LEADING_BLANK);
  m_reference_text = CQxTextFormattor::WordListToText(rows);
  m_recognized_text = CQxTextFormattor::WordListToText(columns);
}

unsigned long CQxPerformanceAnalyserManager::CalculateErrorRateGraphemeBased(const CQxWordList& reference,
                                                                             const CQxWordList& recognized,
                                                                             const CQxString& owner) {
  KeepTexts(reference, recognized);
  return Start(kGraphemeBased, owner);
}

unsigned long CQxPerformanceAnalyserManager::CalculateErrorRatePhoneticBased(const CQxWordList& reference,
                                                                             const CQxWordList& recognized,
                                                                             const CQxString& owner) {
  KeepTexts(reference, recognized);
  return Start(kPhoneticBased, owner);
}

// The text shares m_reference_text with the error-rate requests; m_recognized_text keeps its old
// content, which a perplexity run does not read.
unsigned long CQxPerformanceAnalyserManager::CalculatePerplexity(const CQxString& text, const CQxString& owner) {
  m_reference_text = text;
  return Start(kPerplexity, owner);
}

unsigned long CQxPerformanceAnalyserManager::AbortCalculation(const CQxString& owner) {
  {
    CQxBlockExcluder hold(m_lock);
    if (!m_running || owner != m_owner) {
      m_last_error = QXPA_NOTHING_RUNNING;
      return 0;
    }
    // Set before the stop request, so a worker that reaches Finish from now on drops its result
    // instead of replying.
    m_aborted = true;
  }
  // Called without the lock: the worker needs it in Finish, and waiting here while holding it
  // would block both threads.
  const unsigned long ended = m_thread ? m_thread->Stop() : 1;
  CQxBlockExcluder hold(m_lock);
  // m_running is read again because the worker may have ended after Stop gave up. In that case
  // Finish saw m_abandoned still false and released nothing, so this thread falls through and
  // releases.
  if (!ended && m_running) {
    // The worker gives the resources back when it ends.
    m_abandoned = true;
    return 1;
  }
  // A worker stopped before its first call never reaches Finish.
  m_running = false;
  ReapWorker();
  return ReleaseAll();
}

// Runs on the worker without the lock; m_running keeps the Prepare calls from replacing the
// lexicon and formattor meanwhile. When the alignment fails, the counts are empty and must not be
// used.
CQxErrorRateResult CQxPerformanceAnalyserManager::ErrorRate(bool phonetic, bool* calculated) {
  CQxWordList reference, recognized;
  m_formattor->TextToLexiconWords(m_reference_text, &reference);
  m_formattor->TextToLexiconWords(m_recognized_text, &recognized);
  CQxWordAlignmentMatrix matrix(m_lexicon.get());
  *calculated = matrix.Align(reference, recognized) != 0;
  if (!*calculated) return CQxErrorRateResult();
  return CQxErrorRateResult(phonetic ? matrix.PhoneticBasedCounts() : matrix.GraphemeBasedCounts());
}

void CQxPerformanceAnalyserManager::Finish(Kind kind, unsigned long failure, const CQxErrorRateResult& error_rate,
                                           const CQxPerplexityResult& perplexity) {
  CQxBlockExcluder hold(m_lock);
  if (m_aborted) {
    // Without m_abandoned the aborting thread does the release, so the worker leaves the resources
    // alone.
    if (m_abandoned) ReleaseAll();
    m_running = false;
    return;
  }
  if (failure != 0) {
    // The reply carries the calculation's own failure code; an unlock error raised by this release
    // does not replace it.
    ReleaseAll();
    Send(QxErrorReply(QXPAR_FAILED, failure));
  } else if (kind == kPerplexity) {
    Reply(QXPAR_PERPLEXITY, perplexity, true);
  } else if (kind == kPhoneticBased) {
    Reply(QXPAR_ERROR_PHONETIC_BASED, error_rate, false);
  } else {
    Reply(QXPAR_ERROR_GRAPHEME_BASED, error_rate, false);
  }
  m_running = false;
}

// Finish calls this with m_lock held, so the sender must not wait for another thread that needs
// the manager.
void CQxPerformanceAnalyserManager::Send(const CQxMessage& reply) {
  if (m_send) m_send(reply);
}

template <class Result>
void CQxPerformanceAnalyserManager::Reply(unsigned long id, const Result& result, bool release_all) {
  // Released before the reply goes out, so a client that reacts to the result at once finds the
  // resources free. An error-rate run took no models, so the lexicon is enough.
  if (!(release_all ? ReleaseAll() : ReleaseLexicon())) {
    Send(QxErrorReply(QXPAR_FAILED, TakeLastError()));
    return;
  }
  Send(QxReply(id, result));
}

unsigned long CQxPerformanceAnalyserManager::Run(Kind kind) {
  CQxErrorRateResult error_rate;
  CQxPerplexityResult perplexity;
  unsigned long failure = 0;
  try {
    if (kind == kPerplexity) {
      CQxPerplexityCalculator calculator;
      if (!calculator.CalculatePerplexity(perplexity, m_lexicon.get(), m_language_model.get(), m_formattor.get(),
                                          m_reference_text))
        failure = QXPA_TEXTS_TOO_LONG;
    } else {
      bool calculated = false;
      error_rate = ErrorRate(kind == kPhoneticBased, &calculated);
      if (!calculated) failure = QXPA_TEXTS_TOO_LONG;
    }
  } catch (CQxException& e) {
    // Finish reads 0 as success, so an exception without a code gets a nonzero one; otherwise an
    // empty result would be sent.
    failure = e.GetErrorCode() != 0 ? e.GetErrorCode() : QXPA_TEXTS_TOO_LONG;
  } catch (...) {
    failure = QXPA_TEXTS_TOO_LONG;  // out of memory
  }
  Finish(kind, failure, error_rate, perplexity);
  return 0;
}

unsigned long CQxPerformanceAnalyserManager::DoGraphemeBasedErrorCalculation(void* manager) {
  return static_cast<CQxPerformanceAnalyserManager*>(manager)->Run(kGraphemeBased);
}

unsigned long CQxPerformanceAnalyserManager::DoPhoneticBasedErrorCalculation(void* manager) {
  return static_cast<CQxPerformanceAnalyserManager*>(manager)->Run(kPhoneticBased);
}

unsigned long CQxPerformanceAnalyserManager::DoPerplexityCalculation(void* manager) {
  return static_cast<CQxPerformanceAnalyserManager*>(manager)->Run(kPerplexity);
}
