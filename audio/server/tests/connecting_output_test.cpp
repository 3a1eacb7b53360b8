// The output that connects on its own thread: the add returns while the consumer is not there, puts
// wait for the connection, a failed connection is told once and refuses the puts with its code, and an
// output dropped while it connects leaves the late connection to its thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <future>
#include <vector>

#include "audio/server/connecting_output.h"

namespace {

// An output that logs what it is given; counts its own end.
class Logged : public CQxExternalData {
 public:
  Logged(std::vector<unsigned long>* log, std::atomic<int>* ended)
      : CQxExternalData("made", nullptr, nullptr), m_log(log), m_ended(ended) {}
  ~Logged() override { ++*m_ended; }
  unsigned long PutData(const CQxAudioData&) override { return Log(QXAUDIO_STREAM_DATA); }
  unsigned long PutStop(unsigned long) override { return Log(QXAUDIO_STREAM_STOP); }

 private:
  unsigned long Log(unsigned long kind) {
    m_log->push_back(kind);
    return 1;
  }
  std::vector<unsigned long>* m_log;
  std::atomic<int>* m_ended;
};

// A connection held at a gate until the test opens it: then made, or refused with a code.
struct Gate {
  std::promise<unsigned long> open;  // 0 connects, else the refusal's code
  std::shared_future<unsigned long> opened = open.get_future().share();
  std::vector<unsigned long> log;
  std::atomic<int> ended{0};
  std::atomic<int> failures{0};
  std::atomic<unsigned long> failure_code{0};

  std::unique_ptr<CQxConnectingOutput> Make(unsigned long wait_ms) {
    auto future = opened;
    return std::make_unique<CQxConnectingOutput>(
        "ch", 0,
        [this, future]() -> std::unique_ptr<CQxExternalData> {
          if (const unsigned long code = future.get())
            throw CQxSeriousException(code, "CQxAudioSender", "CQxAudioSender", "ch", "");
          return std::make_unique<Logged>(&log, &ended);
        },
        [this](unsigned long code) {
          failure_code = code;
          ++failures;
        },
        wait_ms);
  }
};

bool WaitUntil(const std::function<bool()>& condition) {
  for (const DWORD start = GetTickCount(); !condition(); Sleep(5))
    if (GetTickCount() - start > 5000) return false;
  return true;
}

TEST(ConnectingOutputTest, PutsWaitForTheConnectionAndThenGoThrough) {
  Gate gate;
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
  auto output = gate.Make(20);
  EXPECT_EQ(output->GetName(), CQxString("ch"));
  EXPECT_FALSE(output->IsConnected());
  // Not there within the wait: refused as not connected, and the connection goes on.
  EXPECT_EQ(output->PutData(block), 0u);
  EXPECT_EQ(output->GetErrorCode(), kQxSenderNotConnected);
  gate.open.set_value(0);
  ASSERT_TRUE(WaitUntil([&] { return output->IsConnected(); }));
  EXPECT_EQ(output->PutData(block), 1u);
  EXPECT_EQ(output->PutStop(0), 1u);
  EXPECT_EQ(gate.log, (std::vector<unsigned long>{QXAUDIO_STREAM_DATA, QXAUDIO_STREAM_STOP}));
  EXPECT_EQ(gate.failures, 0);
  output.reset();
  EXPECT_EQ(gate.ended, 1);
}

TEST(ConnectingOutputTest, AFailedConnectionIsToldOnceAndRefusesThePuts) {
  for (unsigned long code : {kQxSenderNotConnected, kQxSenderRefused}) {
    SCOPED_TRACE(code);
    Gate gate;
    auto output = gate.Make(5000);
    gate.open.set_value(code);
    EXPECT_EQ(output->PutTimestamp(0), 0u);  // waits for the outcome
    EXPECT_EQ(output->GetErrorCode(), code);
    EXPECT_EQ(output->PutStop(0), 0u);
    ASSERT_TRUE(WaitUntil([&] { return gate.failures == 1; }));
    EXPECT_EQ(gate.failure_code, code);
    EXPECT_FALSE(output->IsConnected());
  }
}

TEST(ConnectingOutputTest, DroppedWhileConnectingLeavesTheLateConnectionToItsThread) {
  for (unsigned long code : {0ul, kQxSenderNotConnected}) {
    SCOPED_TRACE(code);
    Gate gate;
    auto output = gate.Make(5000);
    const DWORD start = GetTickCount();
    output.reset();
    EXPECT_LT(GetTickCount() - start, 1000u) << "the drop waited for the connection";
    gate.open.set_value(code);
    if (code == 0) {
      EXPECT_TRUE(WaitUntil([&] { return gate.ended == 1; })) << "the late output was kept";
    } else {
      Sleep(100);  // the connecting thread's chance to tell a failure nobody may hear
    }
    EXPECT_EQ(gate.failures, 0);
  }
}

}  // namespace
