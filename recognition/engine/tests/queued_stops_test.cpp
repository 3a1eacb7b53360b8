// Stops queued for a running recognition, handled on the recognizer thread: a stop left in the queue
// once its recognition has ended is answered as the idle manager answers a stop, and never ends the
// next recognition; a stop right after a start is handed over without waiting.
#include <gtest/gtest.h>

#include <chrono>

#include "recognition/engine/tests/engine_fixture.h"

namespace {

// Starts on a start request and stops on a queued stop, as the real managers do; keeps every
// request it got while idle (from either thread).
class StoppingManager : public RecordingManager {
 public:
  void OnMessage(CQxMessage& message) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (message.GetFunctionID() == QXRCG_START) m_running = true;
    m_requests.push_back(message.GetFunctionID());
    m_changed.notify_all();
  }
  unsigned long OnFifoEntry(unsigned long kind, CQxMessage* message) override {
    if (kind != QX_RCG_AUDIO && message && message->GetFunctionID() == QXRCG_STOP) m_running = false;
    return RecordingManager::OnFifoEntry(kind, message);
  }
  bool WaitForRequests(const std::vector<unsigned long>& requests) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_requests == requests; });
  }
  std::vector<unsigned long> Requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<unsigned long> m_requests;
};

using QueuedStops = EngineTest;

TEST_F(QueuedStops, StopLeftFromAnEndedRecognitionIsAnsweredAndSparesTheNext) {
  const struct {
    const char* what;
    bool command;
  } kCases[] = {{"dictation", false}, {"command", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    MakeEngine(false);
    auto* manager = new StoppingManager;
    Engine().InstallManagers(c.command ? nullptr : std::unique_ptr<CQxEngineManagerSeam>(manager),
                             c.command ? std::unique_ptr<CQxEngineManagerSeam>(manager) : nullptr);
    auto ask = [&](unsigned long id) {
      CQxMessage request = Request(id);
      c.command ? Engine().OnCommandRequest(request) : Engine().OnDictationRequest(request);
    };
    ask(QXRCG_START);
    ask(QXRCG_STOP);
    // A second command stop is refused while the first is pending; a stopping command manager
    // clears that mark just before it stops running, and a stop that comes in then is queued.
    Engine().ClearStopRequested();
    ask(QXRCG_STOP);
    ASSERT_EQ(Engine().GetSyncFifoLength(), 2u);

    StartThread();
    ASSERT_TRUE(manager->WaitForEntries(1));
    EXPECT_TRUE(manager->WaitForRequests({QXRCG_START, QXRCG_STOP})) << "the second stop is not answered";
    EXPECT_EQ(Engine().GetSyncFifoLength(), 0u);
    EXPECT_FALSE(Engine().IsStopRequested());

    ask(QXRCG_START);
    CQxRecognizerEngine::OnAudioMessage(&Engine(), Audio(1, 0));
    ASSERT_TRUE(manager->WaitForEntries(2));
    const std::vector<RecordingManager::Entry> entries = manager->Entries();
    EXPECT_EQ(entries[1].kind, static_cast<unsigned long>(QX_RCG_AUDIO)) << "the next recognition got a stop";
    EXPECT_TRUE(manager->IsRunning());
    EXPECT_EQ(manager->Requests(), (std::vector<unsigned long>{QXRCG_START, QXRCG_STOP, QXRCG_START}));
  }
}

// The recognizer thread waits while nothing runs: a start wakes it, so a stop sent right after the
// start is handed over at once, not after the thread's next wait has run out.
TEST_F(QueuedStops, StopRightAfterAStartIsHandedOverAtOnce) {
  MakeEngine(false);
  auto* manager = new StoppingManager;
  Engine().InstallManagers(std::unique_ptr<CQxEngineManagerSeam>(manager), nullptr);
  StartThread();
  constexpr std::size_t kCycles = 5;
  const auto begin = std::chrono::steady_clock::now();
  for (std::size_t cycle = 1; cycle <= kCycles; ++cycle) {
    SCOPED_TRACE(cycle);
    CQxMessage start = Request(QXRCG_START), stop = Request(QXRCG_STOP);
    Engine().OnDictationRequest(start);
    Engine().OnDictationRequest(stop);
    ASSERT_TRUE(manager->WaitForEntries(cycle));
    EXPECT_FALSE(manager->IsRunning());
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
  // Each cycle waited out one wait of the thread without the wake-up.
  EXPECT_LT(took.count(), static_cast<long long>(kQxRecognizerWaitMs)) << kCycles << " start-stop cycles";
}

}  // namespace
