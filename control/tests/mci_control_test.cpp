// The MCI control device through our Clavorin driver, with the test playing the device on the other end
// of a null-modem cable (the driver's COM53 to the test's COM54): events spread over the handlers, the
// device opened once for all handlers, display codes and configure on the wire, the MCI shell through
// the control core, and the failures without the driver.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "control/control_core.h"
#include "control/control_settings.h"
#include "control/mci_control.h"
#include "control/tests/event_record.h"
#include "platform/clavorin.h"
#include "platform/kordel/testing/serial_cable.h"
#include "testing/mci_driver_registration.h"
#include "testing/registry_root.h"

namespace {

// Must name the far end of the pair whose near end SetUp writes to the registry, or the bytes sent
// here never reach the driver.
constexpr const char* kDevicePort = "COM54";
constexpr DWORD kWaitMs = 5000;
using Bytes = std::vector<unsigned char>;


// "P1m": press of button 1 of the microphone; "R8f": release of button 8 of the foot switch.
void OnPress(long button, unsigned long main_device, void* events) {
  static_cast<QxEventRecord*>(events)->Add("P" + std::to_string(button) + (main_device ? "m" : "f"));
}
void OnRelease(long button, unsigned long main_device, void* events) {
  static_cast<QxEventRecord*>(events)->Add("R" + std::to_string(button) + (main_device ? "m" : "f"));
}
// Records "notification:value", so notification 1 for button 1 becomes "1:1".
void OnCore(void*, unsigned long notification, long value, void* events) {
  static_cast<QxEventRecord*>(events)->Add(std::to_string(notification) + ":" + std::to_string(value));
}

// Each test gets its own registration and cable, while m_control stays open so that a test can
// change the control settings before it opens a device.
class MciControlTest : public QxRegistryRootTest {
 protected:
  // The base part comes first because the registry writes depend on its root. No handler exists
  // yet, so the port is in place before a test makes the driver open it. A failed ASSERT here
  // skips the test body, but TearDown still runs.
  void SetUp() override {
    QxRegistryRootTest::SetUp();
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key;
    ASSERT_TRUE(root.OpenSubKey(kQxClavorinKey, key, 1));
    ASSERT_TRUE(key.SetValue(kQxClavorinPortValue, "COM53"));
    ASSERT_TRUE(root.OpenSubKey(kQxControlServerKey, m_control, 1));
    m_registration.emplace(kQxClavorinDeviceType, "clavorin.dll");
    ASSERT_TRUE(m_registration->IsRegistered());
    m_device.emplace(kDevicePort);
    ASSERT_TRUE(m_device->IsOpen());
  }
  // Undoes SetUp in reverse. Resetting an empty optional does nothing, so this also works after a
  // SetUp that stopped early or a test that dropped the registration itself.
  void TearDown() override {
    m_device.reset();
    m_registration.reset();
    QxRegistryRootTest::TearDown();
  }

  CQxRegistryKey m_control;
  std::optional<QxMciDriverRegistration> m_registration;
  std::optional<QxSerialCable> m_device;
};

TEST_F(MciControlTest, EventsReachEveryHandlerWithACallback) {
  QxEventRecord first, second, silent;
  CQxMCIControlHandler a(&OnPress, &OnRelease, nullptr, &first);
  CQxMCIControlHandler b(&OnPress, &OnRelease, nullptr, &second);
  // The burst holds several releases, yet this handler must get none of them although it has a
  // release callback.
  CQxMCIControlHandler quiet(nullptr, &OnRelease, nullptr, &silent);
  // Each event is its code (even presses, odd releases) and its source (2 the foot switch).
  const struct {
    Bytes event;
    const char* want;
  } kRows[] = {
      {{18, 0}, "P1m"}, {{19, 0}, "R1m"}, {{2, 2}, "P8f"},  {{3, 2}, "R8f"},   {{12, 0}, "P2m"}, {{15, 0}, "R3m"},
      {{20, 1}, "P10m"}, {{16, 5}, "P11m"}, {{22, 0}, "R0m"}, {{1, 0}, "R0m"}, {{0, 2}, "R0f"},
  };
  // All rows go out in one write, so the two-byte events must be split correctly and keep their
  // order.
  Bytes burst;
  std::vector<std::string> want;
  for (const auto& row : kRows) {
    burst.insert(burst.end(), row.event.begin(), row.event.end());
    want.push_back(row.want);
  }
  ASSERT_TRUE(m_device->Send(burst));
  EXPECT_EQ(first.Wait(want.size()), want);
  EXPECT_EQ(second.Wait(want.size()), want);
  // The count of 1 is never reached, so this waits out the 300 ms and then 200 ms more before it
  // returns the empty list.
  EXPECT_EQ(silent.Wait(1, 300), std::vector<std::string>{}) << "a handler without a press callback is not registered";
}

TEST_F(MciControlTest, HandlersComeAndGoWhileEventsArrive) {
  QxEventRecord kept, passing;
  // Being made first and destroyed last, this handler keeps the device open; without it each round
  // would close and reopen the device.
  CQxMCIControlHandler stays(&OnPress, &OnRelease, nullptr, &kept);
  // The window thread delivers while this thread adds and removes handlers.
  constexpr size_t kRounds = 100;
  for (size_t round = 0; round < kRounds; ++round) {
    ASSERT_TRUE(m_device->Send({18, 0}));
    // Lives until the end of the round, so the event just sent may arrive before, during or after
    // its life. What it records is therefore not checked.
    CQxMCIControlHandler other(&OnPress, &OnRelease, nullptr, &passing);
  }
  EXPECT_EQ(kept.Wait(kRounds).size(), kRounds) << "the handler that stayed saw every event";
}

TEST_F(MciControlTest, TheDeviceIsOpenedOnceAndClosedWithTheLastHandler) {
  EXPECT_EQ(CQxMCIControlHandler::DeviceId(), 0u);
  // Even a handler without callbacks opens the device.
  auto first = std::make_unique<CQxMCIControlHandler>(nullptr, nullptr, nullptr, nullptr);
  const unsigned long id = CQxMCIControlHandler::DeviceId();
  EXPECT_NE(id, 0u);
  EXPECT_NE(CQxMCIControlHandler::EventWindow(), nullptr);
  auto second = std::make_unique<CQxMCIControlHandler>(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(CQxMCIControlHandler::DeviceId(), id);
  // The handler that opened the device goes first, which shows that the device belongs to no
  // single handler.
  first.reset();
  EXPECT_EQ(CQxMCIControlHandler::DeviceId(), id) << "closing one keeps it open";
  second.reset();
  EXPECT_EQ(CQxMCIControlHandler::DeviceId(), 0u);
  EXPECT_EQ(CQxMCIControlHandler::EventWindow(), nullptr);
  // The port is free again: the driver closed it.
  QxEventRecord events;
  CQxMCIControlHandler again(&OnPress, &OnRelease, nullptr, &events);
  ASSERT_TRUE(m_device->Send({4, 0}));
  EXPECT_EQ(events.Wait(1), std::vector<std::string>{"P7m"});
}

TEST_F(MciControlTest, DisplayCodesAndConfigureGoToTheDevice) {
  // Must be set before the handler is made, since the configure message is sent on opening.
  m_control.SetValue(kQxControlConfigure, "ON");
  CQxMCIControlHandler handler(nullptr, nullptr, nullptr, nullptr);
  // Reading these two bytes also clears the wire for the loop below.
  EXPECT_EQ(m_device->Receive(2, kWaitMs), (Bytes{QXCLV_WIRE_CONFIGURE, 0})) << "configure after opening";
  // Indexed by view mode, 0 to 16: mode 4 sends code 9 and mode 10 sends code 3.
  const unsigned long kCodes[] = {1, 1, 7, 6, 9, 8, 7, 9, 2, 1, 3, 4, 5, 5, 5, 1, 1};
  for (unsigned long mode = 0; mode < std::size(kCodes); ++mode) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(handler.Display(mode), 1u);
    EXPECT_EQ(m_device->Receive(2, kWaitMs), (Bytes{QXCLV_WIRE_DISPLAY, static_cast<unsigned char>(kCodes[mode])}));
  }
  EXPECT_EQ(handler.Deactivate(), 1u);
  EXPECT_EQ(handler.Activate(), 1u);
}

TEST_F(MciControlTest, UnderUseMciEveryTypeOpensTheMciShell) {
  m_control.SetValue(kQxControlUseMCI, "ON");
  EXPECT_EQ(QXCCoreCheckInstallation(), 1u);
  QxEventRecord events;
  void* handle = nullptr;
  // Asks for a gameport type, but with the setting on it is the MCI device that answers.
  ASSERT_EQ(QXCCoreOpen(&handle, QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC_FSW, &OnCore, &events), 1u)
      << QXCCoreGetLastError();
  ASSERT_TRUE(m_device->Send({18, 0, 19, 0, 6, 2, 7, 2}));
  // Events 18 and 19 press and release microphone button 1, as notifications 1 and 2; 6 and 7 from
  // source 2 do the same for foot-switch button 6, as 3 and 4.
  EXPECT_EQ(events.Wait(4), (std::vector<std::string>{"1:1", "2:1", "3:6", "4:6"}));
  m_device->Drain();  // view mode 1 of the installation check's handle when it went
  // Starts at a value no button here has, so the 0 read below proves that the call wrote it.
  long button = -1;
  unsigned long connected = 0;
  EXPECT_EQ(QXCCoreGetButton(handle, &button), 1u);
  EXPECT_EQ(button, 0);
  EXPECT_EQ(QXCCoreGetFSWButton(handle, &button), 1u);
  EXPECT_EQ(button, 6) << "the foot switch's last release";
  EXPECT_EQ(QXCCoreIsConnected(handle, &connected), 1u);
  EXPECT_EQ(connected, 1u);
  EXPECT_EQ(QXCCoreSetViewMode(handle, 10), 1u);
  EXPECT_EQ(m_device->Receive(2, kWaitMs), (Bytes{QXCLV_WIRE_DISPLAY, 3}));
  EXPECT_EQ(QXCCoreActivate(handle, 0), 1u);
  ASSERT_TRUE(m_device->Send({18, 0}));
  // Waits for a fifth event that must not come, so the full 500 ms pass before the count is
  // compared.
  EXPECT_EQ(events.Wait(5, 500).size(), 4u) << "a deactivated device reports nothing";
  EXPECT_EQ(QXCCoreActivate(handle, 1), 1u);
  EXPECT_EQ(QXCCoreClose(&handle), 1u);
  // The pair for mode 10 was already read, so this also shows that neither activation call put
  // bytes on the wire in between.
  EXPECT_EQ(m_device->Receive(2, kWaitMs), (Bytes{QXCLV_WIRE_DISPLAY, 1})) << "closing shows view mode 1";
}

TEST_F(MciControlTest, WithoutTheDriverOrItsPortOpeningFailsWithTheMciError) {
  const struct {
    const char* what;
    bool registered;
    const char* port;
  } kRows[] = {{"no driver", false, "COM53"}, {"no port", true, "COM98"}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key;
    root.OpenSubKey(kQxClavorinKey, key, 1);
    key.SetValue(kQxClavorinPortValue, row.port);
    if (!row.registered) m_registration.reset();
    try {
      CQxMCIControlHandler handler(nullptr, nullptr, nullptr, nullptr);
      // Reached only when the constructor did not throw. The failure is not fatal, so the
      // remaining checks still run.
      ADD_FAILURE() << "the open must fail";
    } catch (CQxException& e) {
      EXPECT_GT(e.GetErrorCode(), kQxControlErrorMciBase);
      EXPECT_LT(e.GetErrorCode(), kQxControlErrorMciBase + 512);
    }
    // A failed open must leave no device id behind, or later handlers would take the device for
    // open.
    EXPECT_EQ(CQxMCIControlHandler::DeviceId(), 0u);
    // The handler above goes to the MCI device directly; the core calls below do so only under
    // this setting.
    m_control.SetValue(kQxControlUseMCI, "ON");
    try {
      QXCCoreCheckInstallation();
      ADD_FAILURE() << "the installation check must fail";
    } catch (CQxException& e) {
      EXPECT_EQ(e.GetErrorCode(), kQxControlErrorInstallation);
    }
    void* handle = nullptr;
    // Unlike the installation check, which throws, opening through the core returns 0 and leaves
    // the code for QXCCoreGetLastError.
    EXPECT_EQ(QXCCoreOpen(&handle, QXCTRL_DEVICE_NONE, &OnCore, nullptr), 0u);
    EXPECT_GT(static_cast<unsigned long>(QXCCoreGetLastError()), kQxControlErrorMciBase);
    m_control.SetValue(kQxControlUseMCI, "OFF");
  }
}

}  // namespace
