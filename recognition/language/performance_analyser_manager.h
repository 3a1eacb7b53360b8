// CQxPerformanceAnalyserManager: runs one error-rate or perplexity calculation at a time for the
// performance analyser server. A request first gets the calculation's resources from the store (the
// selection's user lexicon locked, the context's text-format data; for a perplexity also the user
// and initial language models locked), then a worker thread calculates, gives the resources back and
// sends the reply through the server's reply sender from that thread: the result under the request's
// reply id, or QXPAR_FAILED with the failure's code (the last error when giving back failed).
//
// A calculation belongs to the client that asked for it: only that client can abort it. Abort stops
// the worker cooperatively (the measures poll the kernel thread's stop flag), then gives the
// resources back; a result that was not yet sent is dropped. A worker that cannot be started gives
// its resources back at once (QXPA_NO_WORKER). The store is not owned.
//
// Threads: requests and aborts come from the server's thread, results from the worker; one
// re-entrant lock orders them (the worker holds it while it releases and replies, so a request that arrives right
// after a result waits for the worker to finish instead of being refused).
#ifndef RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_MANAGER_H
#define RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_MANAGER_H

#include <cstdint>
#include <memory>

#include "platform/basalk.h"
#include "platform/telvanport/replies.h"
#include "platform/tessary/context_selection.h"
#include "platform/tessary/word_list.h"
#include "recognition/language/analysis_results.h"

class CQxPersistentDataManager;
class CQxLexiconInterface;
class CQxLanguageModelInterface;
class CQxShortTermLanguageModel;
class CQxTextFormattor;
class CQxUserLexicon;
class CQxUserLanguageModel;
class CQxLogLanguageModel;

class CQxPerformanceAnalyserManager : public CQxObject {
 public:
  // Replies go nowhere until SetReplySender.
  explicit CQxPerformanceAnalyserManager(CQxPersistentDataManager* store);
  // Shutdown.
  ~CQxPerformanceAnalyserManager() override;
  CQxPerformanceAnalyserManager(const CQxPerformanceAnalyserManager&) = delete;
  CQxPerformanceAnalyserManager& operator=(const CQxPerformanceAnalyserManager&) = delete;
  CQxString GetObjectType() const override { return "CQxPerformanceAnalyserManager"; }

  // Where the worker's replies go; set before the first calculation starts.
  void SetReplySender(QxReplySender send) { m_send = std::move(send); }

  // All return nonzero on success; else the last error tells why.
  // Gets the user lexicon (locked) and the text-format data; QXPA_STILL_RUNNING while a worker runs.
  unsigned long PrepareLexicon(const CQxContextSelection& selection);
  // PrepareLexicon, then the user and initial language models (locked) and an empty short-term model.
  // A failure gives back what it took.
  unsigned long PrepareLanguageModels(const CQxContextSelection& selection);
  // Start the worker for the prepared resources; owner: the client that may abort it.
  unsigned long CalculateErrorRateGraphemeBased(const CQxWordList& reference, const CQxWordList& recognized,
                                                const CQxString& owner);
  unsigned long CalculateErrorRatePhoneticBased(const CQxWordList& reference, const CQxWordList& recognized,
                                                const CQxString& owner);
  unsigned long CalculatePerplexity(const CQxString& text, const CQxString& owner);
  // QXPA_NOTHING_RUNNING when no calculation of owner runs.
  unsigned long AbortCalculation(const CQxString& owner);
  // Give the resources back (the worker does before it replies). A failed unlock sets the store's
  // error as the last error.
  unsigned long ReleaseLexicon();
  unsigned long ReleaseAll();
  uint32_t TakeLastError();
  // Stops a running calculation of any client without a reply and gives everything back; the
  // sender is not called afterwards. Call it before the server goes.
  void Shutdown();

 protected:
  // A kernel thread that runs procedure(this), started; null when none could be started. Tests
  // replace it.
  virtual std::unique_ptr<CQxThread> StartWorker(QxThreadProcedure procedure);

 private:
  enum Kind { kGraphemeBased, kPhoneticBased, kPerplexity };

  static unsigned long DoGraphemeBasedErrorCalculation(void* manager);
  static unsigned long DoPhoneticBasedErrorCalculation(void* manager);
  static unsigned long DoPerplexityCalculation(void* manager);
  void KeepTexts(const CQxWordList& reference, const CQxWordList& recognized);
  unsigned long Start(Kind kind, const CQxString& owner);
  // The worker's calculation; returns 0 (the thread ends).
  unsigned long Run(Kind kind);
  // The worker's end: gives the resources back and replies with the result (failure 0) or the
  // failure, unless the calculation was aborted.
  void Finish(Kind kind, unsigned long failure, const CQxErrorRateResult& error_rate,
              const CQxPerplexityResult& perplexity);
  // Gives the resources back (all, or the lexicon only), then replies with result under id.
  template <class Result>
  void Reply(unsigned long id, const Result& result, bool release_all);
  void Send(const CQxMessage& reply);
  CQxErrorRateResult ErrorRate(bool phonetic, bool* calculated);
  // Ends a finished worker's thread object.
  void ReapWorker();

  CQxPersistentDataManager* m_store;
  QxReplySender m_send;
  CQxCriticalSection m_lock;
  std::unique_ptr<CQxThread> m_thread;
  bool m_running = false;      // a calculation runs (set by Start, cleared by the worker's end)
  bool m_aborted = false;      // the running calculation was aborted
  bool m_abandoned = false;    // the abort gave up waiting: the worker gives the resources back
  CQxString m_owner;
  CQxContextSelection m_selection;
  CQxString m_recognized_text, m_reference_text;
  CQxUserLexicon* m_user_lexicon = nullptr;
  std::unique_ptr<CQxLexiconInterface> m_lexicon;
  std::unique_ptr<CQxLanguageModelInterface> m_language_model;
  std::unique_ptr<CQxTextFormattor> m_formattor;
  CQxString m_formattor_context;
  uint32_t m_last_error = 0;
  CQxUserLanguageModel* m_user_model = nullptr;
  CQxLogLanguageModel* m_initial_model = nullptr;
  std::unique_ptr<CQxShortTermLanguageModel> m_short_term_model;
};

#endif  // RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_MANAGER_H
