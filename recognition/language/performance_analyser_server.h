// CQxPerformanceAnalyserServerImpl: the message server "PERFORMANCEANALYSERSERVER". Requests run on
// the thread that takes the broker's messages; the manager's worker gives the calculation's resources
// back and replies from its own thread through this server's reply sender (ReplySender), which whoever
// makes both gives the manager.
// Every reply goes to the application that holds the server's focus.
//   request                                                      reply
//   0 context selection, reference (CQxWordList), recognised     0 CQxErrorRateResult (spelling-based)
//   1 the same                                                    1 CQxErrorRateResult (sound-based)
//   2 context selection, text (CQxString)                         2 CQxPerplexityResult
//   3 -                                                           3 - (aborted) or 4 u32 code
// A request that cannot start (or whose resources cannot be given back) gets reply 5 with a u32
// code: the code given, or the manager's last error when that is 0. A body that ends early gets
// reply 5 with its read error. Unknown ids are ignored. The manager is lent.
#ifndef RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_SERVER_H
#define RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_SERVER_H

#include <functional>

#include "platform/telvanport.h"
#include "recognition/language/analysis_results.h"
#include "recognition/language/performance_analyser_errors.h"
#include "recognition/language/performance_analyser_manager.h"

class CQxPerformanceAnalyserServerImpl : public CQxServerImpl {
 public:
  CQxPerformanceAnalyserServerImpl(unsigned long window, CQxPerformanceAnalyserManager* manager);
  CQxPerformanceAnalyserServerImpl(CQxDirectReceiver& receiver, unsigned long window,
                                   CQxPerformanceAnalyserManager* manager);
  CQxString GetObjectType() const override { return "CQxPerformanceAnalyserServerImpl"; }

  void OnReceived(CQxTelvanAddress& sender, CQxMessage& message) override;

  virtual void OnGetErrorGraphemeBased(const CQxString& owner, CQxMessage& message);
  virtual void OnGetErrorPhoneticBased(const CQxString& owner, CQxMessage& message);
  virtual void OnGetPerplexity(const CQxString& owner, CQxMessage& message);
  virtual void OnAbortCalculation(const CQxString& owner);
  // Sends through SendReply, from any thread.
  QxReplySender ReplySender() {
    return [this](const CQxMessage& reply) { SendReply(reply); };
  }

  // The owner name of a client's calculation.
  static CQxString OwnerOf(const CQxTelvanAddress& sender);

 protected:
  // SendToFocus, for the requests' and the worker's replies; tests capture the replies here.
  virtual void SendReply(const CQxMessage& reply);

 private:
  void OnGetErrorRate(const CQxString& owner, CQxMessage& message, bool phonetic);
  void Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill = {});
  void Error(unsigned long id, unsigned long code);

  CQxPerformanceAnalyserManager* m_manager;
};

#endif  // RECOGNITION_LANGUAGE_PERFORMANCE_ANALYSER_SERVER_H
