// The performance analyser over the real store: the request/reply table of
// "PERFORMANCEANALYSERSERVER", one calculation at a time, aborts by the client that asked, and
// failures that give back every lock they took.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/basalk/testing/kernel_fixture.h"
#include "recognition/language/performance_analyser_server.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"
#include "testing/bad_bodies.h"

namespace {

// The store is filled under this selection and the requests carry it, so both must use the same
// object. The text-format data is filed under its "Office" part alone, which is why that name
// appears by itself in SetUp and in the failure table.
const CQxContextSelection kSelection("Default", "Lexicon", "Model", "Office", "English", "Letters");

CQxPhonemeSequenceList Variants(std::initializer_list<std::vector<signed char>> variants) {
  CQxPhonemeSequenceList list;
  for (const auto& codes : variants)
    list.AppendCopy(CQxPhonemeSequence(codes.data(), static_cast<unsigned long>(codes.size())));
  return list;
}

CQxWordList Words(std::initializer_list<const char*> words) {
  CQxWordList list;
  for (const char* w : words) list.Append(CQxWord(w, 0, 0, 0));
  return list;
}

// The id of the empty message that stands for no reply: no reply carries it.
constexpr unsigned long kNoReply = 99;

// Replies are captured; they may come from the worker's thread.
class CapturingServer : public CQxPerformanceAnalyserServerImpl {
 public:
  using CQxPerformanceAnalyserServerImpl::CQxPerformanceAnalyserServerImpl;
  // Waits up to 5 s for the n-th reply (1-based); an empty message with id kNoReply when none came.
  CQxMessage WaitForReply(size_t n) {
    // 500 rounds of 10 ms make up the 5 seconds. The inner block releases the mutex before the
    // sleep; holding it would keep the worker's thread from storing the very reply that is
    // awaited.
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_replies.size() >= n) {
          // The copy is rewound, not the stored message, so the same reply can be fetched again
          // and read from its start. n must be at least 1, since n - 1 is the index.
          CQxMessage reply = m_replies[n - 1];
          reply.Reset();
          return reply;
        }
      }
      Sleep(10);
    }
    CQxMessage none;
    none.SetFunctionID(kNoReply);
    return none;
  }
  size_t Count() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_replies.size();
  }

 protected:
  // Called on whichever thread finishes the request, hence the lock around the list. The message
  // is stored as a copy because the reference need not outlive the call.
  void SendReply(const CQxMessage& reply) override {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_replies.push_back(reply);
  }

 private:
  std::mutex m_mutex;
  std::vector<CQxMessage> m_replies;
};

// A manager whose workers wait for a gate (or a stop) before they calculate, or cannot start.
class GatedManager : public CQxPerformanceAnalyserManager {
 public:
  using CQxPerformanceAnalyserManager::CQxPerformanceAnalyserManager;
  // The test thread sets the gate while the worker polls it, so it has to be atomic. With these
  // defaults the class behaves like its base, apart from the detour through Gated.
  std::atomic<bool> gate_open{true}, refuse{false};

 protected:
  std::unique_ptr<CQxThread> StartWorker(QxThreadProcedure procedure) override {
    // A null thread is how a worker that cannot start is reported to the base class.
    if (refuse) return nullptr;
    // The procedure must be stored before the thread exists, because Gated reads it from the new
    // thread.
    m_procedure = procedure;
    return std::make_unique<CQxThread>(&Gated, this, 1);
  }

 private:
  // Polls every 5 ms and also leaves on a stop request; otherwise an abort with the gate closed
  // would wait for a worker that never ends. The real procedure runs in either case, so the stop
  // is handled by the code under test and not here.
  static unsigned long Gated(void* self) {
    auto* manager = static_cast<GatedManager*>(self);
    while (!manager->gate_open && !CQxThread::IsStopRequested()) Sleep(5);
    return manager->m_procedure(manager);
  }
  QxThreadProcedure m_procedure = nullptr;
};

class AnalyserTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    store = std::make_unique<CQxPersistentDataManager>(CQxFileName(m_folder), CQxFileName(m_folder));
    // "their" and "there" share the sequence 10, 11, so the same pair of words gives one error by
    // spelling and none by sound.
    CQxUserLexicon lexicon;
    uint16_t id = 0;
    ASSERT_EQ(lexicon.AddEntry(id, "their", Variants({{10, 11}}), 0), 0);
    ASSERT_EQ(lexicon.AddEntry(id, "there", Variants({{12}, {10, 11}}), 0), 0);
    ASSERT_EQ(lexicon.AddEntry(id, "house", Variants({{14}}), 0), 0);
    ASSERT_EQ(store->LanguageData().CreateTextFormatData(CQxTextFormatData(), "Office"), 1u);
    ASSERT_EQ(store->Lexica().CreateUserLexicon(lexicon, kSelection), 1u);
    // Both language models are stored empty: they must exist for a perplexity request to start,
    // but their contents do not matter here.
    ASSERT_EQ(store->LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), kSelection), 1u);
    ASSERT_EQ(store->LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), kSelection), 1u);
    manager = std::make_unique<GatedManager>(store.get());
    server = std::make_unique<CapturingServer>(0, manager.get());
    // Manager and server need each other: the server takes the manager in its constructor, so the
    // way back to the server can be set only when both exist.
    manager->SetReplySender(server->ReplySender());
  }
  void TearDown() override {
    // The manager goes first because it holds the server's reply sender and a pointer to the
    // store; both must outlive it.
    manager.reset();
    server.reset();
    store.reset();
    KernelTest::TearDown();
  }

  // Delivers the request on the calling thread, as if it came from the named client; the name
  // decides who may abort. The rewind lets one message be sent more than once.
  void Send(CQxMessage& request, const char* client = "Editor") {
    CQxTelvanAddress sender;
    sender.SetApplicationID(client);
    request.Reset();
    server->OnReceived(sender, request);
  }
  CQxMessage ErrorRateRequest(unsigned long id, const CQxWordList& reference, const CQxWordList& recognized) {
    CQxMessage m;
    m.SetFunctionID(id);
    // The order is part of the protocol: selection, reference, recognized. Exchanging the two
    // lists would turn deletions into insertions.
    m << kSelection << reference << recognized;
    return m;
  }
  CQxMessage PerplexityRequest(const char* text) {
    CQxMessage m;
    m.SetFunctionID(QXPAS_PERPLEXITY);
    m << kSelection << CQxString(text);
    return m;
  }
  CQxMessage Abort(const char* client = "Editor") {
    CQxMessage m;
    m.SetFunctionID(QXPAS_ABORT);
    Send(m, client);
    // Takes the newest reply, which works because an abort is answered before Send returns. A
    // later answer would make this pick up the reply before it.
    return server->WaitForReply(server->Count());
  }
  // Reads the code from the body of a failure reply and moves its read position, so call it once
  // for a reply.
  static unsigned long Code(CQxMessage& reply) {
    unsigned long code = 0;
    reply >> code;
    return code;
  }
  // Everything the analyser may have locked can be locked again.
  void ExpectNothingLocked() {
    // A lock returns null when it cannot be had. Successful locks are released at once, so the
    // check leaves the store as it found it. It needs all three items to exist, which is why the
    // test that deletes them checks for itself.
    EXPECT_NE(store->Lexica().LockUserLexicon(kSelection), nullptr) << "the user lexicon is still locked";
    store->Lexica().UnLockUserLexicon(kSelection);
    EXPECT_NE(store->LanguageModels().LockUserLanguageModel(kSelection), nullptr) << "the user language model is still locked";
    store->LanguageModels().UnLockUserLanguageModel(kSelection);
    EXPECT_NE(store->LanguageModels().LockInitialLanguageModel(kSelection), nullptr) << "the initial language model is still locked";
    store->LanguageModels().UnLockInitialLanguageModel(kSelection);
  }

  std::unique_ptr<CQxPersistentDataManager> store;
  std::unique_ptr<GatedManager> manager;
  std::unique_ptr<CapturingServer> server;
};

}  // namespace

TEST_F(AnalyserTest, ErrorRatesOnSpellingsAndSounds) {
  // The first two rows send the same words and differ just in the request. In the third, "house
  // now" is aligned and leaves one deletion and one insertion in three words, 200/3, where a
  // comparison by position would find three substitutions.
  const struct {
    unsigned long request;
    CQxWordList reference, recognized;
    uint32_t substitutions, deletions, insertions;
    double rate;
  } kCases[] = {
      {QXPAS_ERROR_GRAPHEME_BASED, Words({"Their", "house"}), Words({"there", "house"}), 1, 0, 0, 50.0},
      {QXPAS_ERROR_PHONETIC_BASED, Words({"Their", "house"}), Words({"there", "house"}), 0, 0, 0, 0.0},
      {QXPAS_ERROR_GRAPHEME_BASED, Words({"their", "house", "now"}), Words({"house", "now", "there"}), 0, 1, 1, 200.0 / 3},
      {QXPAS_ERROR_GRAPHEME_BASED, Words({}), Words({}), 0, 0, 0, 0.0},
  };
  size_t n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(n);
    CQxMessage m = ErrorRateRequest(c.request, c.reference, c.recognized);
    Send(m);
    // Waiting before the next request is needed, since a request sent during a calculation is
    // refused as busy.
    CQxMessage reply = server->WaitForReply(++n);
    // A failure reply has another body, so reading a result from it would make no sense; the test
    // stops here instead.
    ASSERT_EQ(reply.GetFunctionID(), c.request) << "the reply of the request";
    CQxErrorRateResult result;
    reply >> result;
    EXPECT_EQ(result.GetCounts().substitutions, c.substitutions);
    EXPECT_EQ(result.GetCounts().deletions, c.deletions);
    EXPECT_EQ(result.GetCounts().insertions, c.insertions);
    EXPECT_NEAR(result.GetCounts().rate, c.rate, 1e-9);
  }
  ExpectNothingLocked();
}

TEST_F(AnalyserTest, PerplexityOfAText) {
  CQxMessage m = PerplexityRequest("their house xyzzy");
  Send(m);
  CQxMessage reply = server->WaitForReply(1);
  ASSERT_EQ(reply.GetFunctionID(), static_cast<unsigned long>(QXPAR_PERPLEXITY));
  CQxPerplexityResult result;
  reply >> result;
  EXPECT_EQ(result.words, 3u);
  // "xyzzy" is not in the stored lexicon. As a rejection also counts as unseen, at least one
  // unseen word is certain; the exact scoring is pinned by the perplexity tests.
  EXPECT_EQ(result.rejected_words, 1u);
  EXPECT_GE(result.unseen_words, 1u);
  ExpectNothingLocked();
}

TEST_F(AnalyserTest, OneCalculationAtATimeAndOnlyItsClientAborts) {
  CQxMessage nothing = Abort();
  EXPECT_EQ(nothing.GetFunctionID(), static_cast<unsigned long>(QXPAR_ABORT_FAILED));
  EXPECT_EQ(Code(nothing), static_cast<unsigned long>(QXPA_NOTHING_RUNNING));

  // The gate must be closed before the request is sent, or the worker could finish before the
  // second request arrives.
  manager->gate_open = false;
  CQxMessage first = ErrorRateRequest(QXPAS_ERROR_GRAPHEME_BASED, Words({"their"}), Words({"there"}));
  Send(first);
  // The one reply is that of the idle abort above. From here the busy answer is number 2, the
  // refused abort 3 and the successful one 4.
  EXPECT_EQ(server->Count(), 1u) << "no reply while the worker waits";
  CQxMessage second = ErrorRateRequest(QXPAS_ERROR_PHONETIC_BASED, Words({"their"}), Words({"there"}));
  Send(second);
  CQxMessage busy = server->WaitForReply(2);
  EXPECT_EQ(busy.GetFunctionID(), static_cast<unsigned long>(QXPAR_FAILED));
  EXPECT_EQ(Code(busy), static_cast<unsigned long>(QXPA_STILL_RUNNING));

  // The body is the same as in a valid abort; the sender's application id alone makes the
  // difference. The calculation must survive this, or the abort after it would find nothing
  // running.
  CQxMessage intruder = Abort("Intruder");
  EXPECT_EQ(intruder.GetFunctionID(), static_cast<unsigned long>(QXPAR_ABORT_FAILED));
  EXPECT_EQ(Code(intruder), static_cast<unsigned long>(QXPA_NOTHING_RUNNING)) << "not the intruder's calculation";
  EXPECT_EQ(Abort().GetFunctionID(), static_cast<unsigned long>(QXPAR_ABORTED));
  manager->gate_open = true;
  // Gives a result that was wrongly sent after the abort time to arrive before the replies are
  // counted.
  Sleep(50);
  EXPECT_EQ(server->Count(), 4u) << "an aborted calculation sends no result";
  ExpectNothingLocked();

  // The aborted worker must have left the manager ready for a new calculation, not busy forever.
  CQxMessage again = ErrorRateRequest(QXPAS_ERROR_PHONETIC_BASED, Words({"their"}), Words({"there"}));
  Send(again);
  CQxMessage fifth = server->WaitForReply(5);
  EXPECT_EQ(fifth.GetFunctionID(), static_cast<unsigned long>(QXPAR_ERROR_PHONETIC_BASED)) << Code(fifth);
  // Right after a result the next request is taken.
  Send(again);
  EXPECT_EQ(server->WaitForReply(6).GetFunctionID(), static_cast<unsigned long>(QXPAR_ERROR_PHONETIC_BASED));
}

TEST_F(AnalyserTest, FailedRequestsGiveBackWhatTheyLocked) {
  // The damage adds up from row to row, so the order matters: the second row still has the
  // refusing manager of the first. The rows also pin the order of the checks. With the initial
  // model already gone, a missing user model is what gets reported, and a missing user lexicon is
  // reported ahead of the missing text-format data.
  const struct {
    const char* name;
    std::function<void()> damage;
    bool perplexity;
    unsigned long code;
  } kCases[] = {
      {"worker cannot start", [&] { manager->refuse = true; }, false, QXPA_NO_WORKER},
      {"worker cannot start for a perplexity", [&] {}, true, QXPA_NO_WORKER},
      {"no initial language model", [&] { manager->refuse = false, store->LanguageModels().DeleteInitialLanguageModel(kSelection); },
       true, QXPA_NO_INITIAL_MODEL},
      {"no user language model", [&] { store->LanguageModels().DeleteUserLanguageModel(kSelection); }, true, QXPA_NO_USER_MODEL},
      {"no text-format data", [&] { store->LanguageData().DeleteTextFormatData("Office"); }, false, QXPA_NO_TEXT_FORMAT_DATA},
      {"no user lexicon", [&] { store->Lexica().DeleteUserLexicon(kSelection); }, false, QXPA_NO_USER_LEXICON},
  };
  size_t n = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    c.damage();
    CQxMessage m = c.perplexity ? PerplexityRequest("their house")
                                : ErrorRateRequest(QXPAS_ERROR_GRAPHEME_BASED, Words({"a"}), Words({"b"}));
    Send(m);
    CQxMessage reply = server->WaitForReply(++n);
    EXPECT_EQ(reply.GetFunctionID(), static_cast<unsigned long>(QXPAR_FAILED));
    EXPECT_EQ(Code(reply), c.code);
    // The error is handed over with the reply and cleared, so it cannot turn up in the answer to a
    // later request.
    EXPECT_EQ(manager->TakeLastError(), 0u) << "the reply took the last error";
    // Deleted items cannot be locked, so the lexicon is skipped in the last row and the user
    // language model from the row that deletes it. Elsewhere a null lock means that the failed
    // request kept its own.
    if (store->Lexica().ExistUserLexicon(kSelection)) {
      EXPECT_NE(store->Lexica().LockUserLexicon(kSelection), nullptr) << "the user lexicon was unlocked";
      store->Lexica().UnLockUserLexicon(kSelection);
    }
    if (store->LanguageModels().ExistUserLanguageModel(kSelection)) {
      EXPECT_NE(store->LanguageModels().LockUserLanguageModel(kSelection), nullptr) << "the user language model was unlocked";
      store->LanguageModels().UnLockUserLanguageModel(kSelection);
    }
  }
}

// Every request with a body that is not what it needs gets its failure reply: a calculation that
// cannot start answers 5, an abort with nothing running 4.
TEST_F(AnalyserTest, EveryRequestWithABadBodyGetsItsFailureReply) {
  const struct {
    unsigned long request, failure;
  } kRequests[] = {{QXPAS_ERROR_GRAPHEME_BASED, QXPAR_FAILED},
                   {QXPAS_ERROR_PHONETIC_BASED, QXPAR_FAILED},
                   {QXPAS_PERPLEXITY, QXPAR_FAILED},
                   {QXPAS_ABORT, QXPAR_ABORT_FAILED}};
  for (const QxBadBody& body : QxBadBodies()) {
    for (const auto& row : kRequests) {
      SCOPED_TRACE(std::string(body.name) + ", " + QxAnalyserRequestName(row.request));
      // Counting before each send ties the awaited reply to this request, whatever the earlier
      // combinations produced.
      const size_t before = server->Count();
      CQxMessage request;
      request.SetFunctionID(row.request);
      // A body without a fill function stands for an empty message.
      if (body.fill) body.fill(request);
      Send(request);
      EXPECT_EQ(server->WaitForReply(before + 1).GetFunctionID(), row.failure) << QxAnalyserReplyName(row.failure);
    }
  }
}

TEST_F(AnalyserTest, MalformedAndUnknownRequests) {
  CQxMessage truncated;
  truncated.SetFunctionID(QXPAS_ERROR_GRAPHEME_BASED);
  // The body ends after the selection, so reading the reference words runs past the end. That
  // error must come back as a failure reply and not escape from the server.
  truncated << kSelection;
  Send(truncated);
  CQxMessage reply = server->WaitForReply(1);
  EXPECT_EQ(reply.GetFunctionID(), static_cast<unsigned long>(QXPAR_FAILED));
  EXPECT_EQ(Code(reply), kQxMessageReadPastEnd);
  CQxMessage unknown;
  unknown.SetFunctionID(QXPAS_ABORT + 6);  // no such request
  Send(unknown);
  // An unknown request is not answered at all, so the test can only wait a moment and see that the
  // count is still 1.
  Sleep(20);
  EXPECT_EQ(server->Count(), 1u);
}
