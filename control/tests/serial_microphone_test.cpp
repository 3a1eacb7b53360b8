// The serial microphone through the KORDEL driver, with the test playing the microphone on the other
// end of a null-modem cable (the driver's COM51 to the test's COM52): reports to handlers and through
// the control core, LEDs and view modes on the wire, the rotating pattern, and a link that stops while
// its reader waits.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "control/control_core.h"
#include "control/control_server.h"
#include "control/serial_microphone.h"
#include "control/tests/event_record.h"
#include "platform/kordel.h"
#include "platform/kordel/testing/serial_cable.h"
#include "testing/registry_root.h"

namespace {

constexpr const char* kDevicePort = "COM52";
constexpr DWORD kWaitMs = 5000;

// The link is made once per process and reads its port then: one root and port for the whole program.
class SerialEnvironment : public QxRegistryRootEnvironment {
 public:
  SerialEnvironment() : QxRegistryRootEnvironment("serial") {}
  void SetUp() override {
    QxRegistryRootEnvironment::SetUp();
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key;
    root.OpenSubKey(kQxKordelKey, key, 1);
    key.SetValue(kQxKordelPortValue, "COM51");
  }
};
const auto* const the_environment = ::testing::AddGlobalTestEnvironment(new SerialEnvironment);


// "C" connected, "D" disconnected, "P6" press and "R6" release of button 6.
void OnPress(long button, void* events) {
  static_cast<QxEventRecord*>(events)->Add("P" + std::to_string(button));
}
void OnRelease(long button, void* events) {
  static_cast<QxEventRecord*>(events)->Add("R" + std::to_string(button));
}
void OnConnection(unsigned long connected, void* events) {
  static_cast<QxEventRecord*>(events)->Add(connected ? "C" : "D");
}

void OnCore(void*, unsigned long notification, long value, void* events) {
  static_cast<QxEventRecord*>(events)->Add(std::to_string(notification) + ":" + std::to_string(value));
}

using Bytes = std::vector<unsigned char>;

// Runs the thread's messages (the rotation timer) for ms.
void Pump(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(5);
  }
}

// First, before the process's link exists: a link of its own, destroyed while its reader waits.
TEST(SerialLinkTest, ALinkStopsWhileItsReaderWaits) {
  const DWORD start = GetTickCount();
  {
    CQxSerialComm link;
    Sleep(100);
  }
  EXPECT_LT(GetTickCount() - start, 2000u) << "the reader must end without waiting for a report";
}

class SerialMicrophoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_device.emplace(kDevicePort);
    ASSERT_TRUE(m_device->IsOpen());
  }
  void TearDown() override {
    // Leaves the link disconnected and the wire empty for the next test.
    if (m_device) m_device->Send({0, 0});
    Sleep(200);
  }
  std::optional<QxSerialCable> m_device;
};

TEST_F(SerialMicrophoneTest, ABurstOfReportsReachesEveryHandlerInOrder) {
  QxEventRecord first, second;
  CQxSerialHandler a(&OnPress, &OnRelease, &OnConnection, &first);
  CQxSerialHandler b(&OnPress, &OnRelease, &OnConnection, &second);
  // Each report is status (bit 0 pressed, code above) and connection.
  const struct {
    Bytes report;
    std::vector<std::string> events;
  } kRows[] = {
      {{9, 1}, {"C", "P6"}},  // code 4 pressed
      {{9, 1}, {"P6"}},       // repeated: pressed again, connected only once
      {{8, 1}, {"R6"}},       // code 4 released
      {{0, 1}, {}},           // code 0 released: nothing
      {{9, 0}, {"D"}},        // disconnected: nothing else
      {{7, 1}, {"C", "P10"}},  // code 3
      {{21, 1}, {"P-2"}},     // unknown code 10 pressed
      {{20, 1}, {}},          // unknown release dropped
      {{13, 1}, {"P5"}},      // code 6
      {{2, 1}, {"R3"}},       // code 1: a release of a button other than the last press
  };
  Bytes burst;
  std::vector<std::string> want;
  for (const auto& row : kRows) {
    burst.insert(burst.end(), row.report.begin(), row.report.end());
    want.insert(want.end(), row.events.begin(), row.events.end());
  }
  ASSERT_TRUE(m_device->Send(burst));
  EXPECT_EQ(first.Wait(want.size()), want);
  EXPECT_EQ(second.Wait(want.size()), want);
  EXPECT_EQ(a.GetButton(), 5) << "the last press";
  EXPECT_EQ(a.IsConnected(), 1u);
}

TEST_F(SerialMicrophoneTest, ViewModesAndLedsGoOutOnTheWire) {
  QxEventRecord events;
  CQxSerialHandler serial(&OnPress, &OnRelease, &OnConnection, &events);
  m_device->Drain();
  {
    CQxSerialShowHandler show(&serial);
    // Request 13 (on) carries frequency * 8 + LED code, 14 (off) the LED code; code 3 is both LEDs.
    const struct {
      unsigned long mode;
      Bytes wire;
    } kModes[] = {
        {1, {14, 3}}, {8, {14, 3}},  {11, {14, 3}}, {2, {13, 1}}, {12, {13, 1}}, {3, {13, 2}},
        {13, {13, 2}}, {4, {13, 41}}, {5, {13, 42}}, {6, {13, 3}}, {14, {13, 3}}, {7, {13, 43}},
    };
    for (const auto& row : kModes) {
      SCOPED_TRACE(row.mode);
      show.SetViewMode(row.mode);
      EXPECT_EQ(show.GetViewMode(), row.mode);
      EXPECT_EQ(m_device->Receive(2, kWaitMs), row.wire);
    }
    try {
      show.SetViewMode(15);
      ADD_FAILURE() << "view mode 15 must be refused";
    } catch (CQxException& e) {
      EXPECT_EQ(e.GetErrorCode(), kQxControlErrorInvalid);
    }
    const struct {
      unsigned long led, frequency, result;
      Bytes wire;
    } kLeds[] = {{0, 7, 1, {14, 3}}, {2, 15, 1, {13, 122}}, {5, 0, 0, {}}};
    for (const auto& row : kLeds) {
      SCOPED_TRACE(row.led);
      EXPECT_EQ(serial.LEDOn(row.led, row.frequency), row.result);
      EXPECT_EQ(m_device->Receive(2, row.wire.empty() ? 300 : kWaitMs), row.wire);
    }
    EXPECT_EQ(serial.LEDOff(3), 1u);
    EXPECT_EQ(m_device->Receive(2, kWaitMs), (Bytes{14, 1}));
    EXPECT_EQ(serial.LEDOff(0), 0u);
  }
  EXPECT_EQ(m_device->Receive(2, kWaitMs), (Bytes{14, 3})) << "a view-mode handler switches the LEDs off when it goes";
}

TEST_F(SerialMicrophoneTest, RotationCyclesTheLedsUntilAnotherRequest) {
  QxEventRecord events;
  CQxSerialHandler serial(&OnPress, &OnRelease, &OnConnection, &events);
  m_device->Drain();
  // LED 1 with frequency 3: every 200 ms the next of LEDs 3, 2, 4 (driver codes 1, 2, 3).
  EXPECT_EQ(serial.LEDOn(1, 3), 1u);
  // The rotation runs on this thread's timer: pump until four steps came (a loaded machine delays them).
  Bytes steps;
  for (const DWORD start = GetTickCount(); steps.size() < 8 && GetTickCount() - start < kWaitMs;) {
    Pump(50);
    const Bytes more = m_device->Receive(8 - steps.size(), 10);
    steps.insert(steps.end(), more.begin(), more.end());
  }
  EXPECT_EQ(steps, (Bytes{13, 1, 13, 2, 13, 3, 13, 1}));
  EXPECT_EQ(serial.LEDOff(1), 1u);
  Pump(500);
  EXPECT_EQ(m_device->Receive(4, 500), (Bytes{14, 3})) << "the rotation stops";
}

TEST_F(SerialMicrophoneTest, TheCoreReportsTheMicrophoneAndKeepsTheLastButtonWhileSilent) {
  QxEventRecord events;
  void* handle = nullptr;
  ASSERT_EQ(QXCCoreOpen(&handle, QXCTRL_DEVICE_SERIAL_MIC, &OnCore, &events), 1u) << QXCCoreGetLastError();
  ASSERT_TRUE(m_device->Send({5, 1, 4, 1}));  // code 2: press and release of button 2
  EXPECT_EQ(events.Wait(3), (std::vector<std::string>{"5:0", "1:2", "2:2"}));
  unsigned long connected = 0;
  EXPECT_EQ(QXCCoreIsConnected(handle, &connected), 1u);
  EXPECT_EQ(connected, 1u);
  ASSERT_EQ(QXCCoreSetNotification(handle, QXCCORE_ENABLE_OFF), 1u);
  ASSERT_TRUE(m_device->Send({7, 1}));  // code 3 pressed: button 10
  EXPECT_EQ(events.Wait(4, 500).size(), 3u) << "no callback while notifications are off";
  long button = 0;
  EXPECT_EQ(QXCCoreGetButton(handle, &button), 1u);
  EXPECT_EQ(button, 10);
  m_device->Drain();
  ASSERT_EQ(QXCCoreClose(&handle), 1u);
  EXPECT_EQ(m_device->Receive(2, kWaitMs), (Bytes{14, 3})) << "closing shows view mode 1";
}

// Counts what the server sends, from any thread, instead of handing it to a broker.
class CountingServer : public CQxControlServerImpl {
 public:
  CountingServer() : CQxControlServerImpl(kQxControlServerName, 0, QXCTRL_MESSAGEHANDLING_OPENER) {}
  std::atomic<unsigned long> presses{0};

 protected:
  void OnResponse(const CQxTelvanAddress&, const CQxMessage& message) override {
    if (message.GetFunctionID() == QXFROMCTRL_BUTTON_PRESSED) ++presses;
  }
};

TEST_F(SerialMicrophoneTest, DevicesComeAndGoWhileTheMicrophoneReports) {
  CountingServer server;
  CQxTelvanAddress client("CLIENTA", "", "");
  // A device that stays open sees every press; others open and close on this thread meanwhile, while
  // the link's thread delivers to them.
  auto open = [&] {
    CQxMessage request;
    request.SetFunctionID(QXTOCTRL_OPEN);
    request << static_cast<unsigned long>(QXCTRL_DEVICE_SERIAL_MIC);
    server.OnReceived(client, request);
  };
  auto close = [&](unsigned long id) {
    CQxMessage request;
    request.SetFunctionID(QXTOCTRL_CLOSE);
    request << id;
    server.OnReceived(client, request);
  };
  open();
  constexpr unsigned long kRounds = 100;
  for (unsigned long round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(m_device->Send({9, 1, 8, 1}));
    open();
    close(2);
  }
  const DWORD start = GetTickCount();
  while (server.presses < kRounds && GetTickCount() - start < kWaitMs) Sleep(20);
  EXPECT_GE(server.presses.load(), kRounds) << "the device that stayed open saw every press";
  close(1);
}

}  // namespace
