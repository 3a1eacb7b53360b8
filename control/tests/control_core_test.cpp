// The control core: its settings, parameter checks and handle errors, and the gameport microphone's
// events from joystick readings (press, release, repeat, combinations, connection).
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <utility>
#include <vector>

#include "control/control_core.h"
#include "control/control_names.h"
#include "control/control_settings.h"
#include "control/testing/fake_joystick.h"
#include "platform/kordel.h"
#include "protocols/control_protocol.h"
#include "testing/registry_root.h"

namespace {

using Event = std::pair<unsigned long, long>;  // notification, value

// The callback handed to QXCCoreOpen. Its last argument is the pointer given at opening, so each
// handle can fill an event list of its own.
void Collect(void*, unsigned long notification, long value, void* events) {
  static_cast<std::vector<Event>*>(events)->push_back({notification, value});
}

CQxRegistryKey& ControlKey(CQxRegistryKey& root, CQxRegistryKey& key) {
  root.OpenSubKey(kQxControlServerKey, key, 1);
  return key;
}

class ControlSettingsTest : public QxRegistryRootTest {};

// Nothing is stored before the reads, so each expectation is a default. The switches do not share
// one: DeleteLogfile and Visible start on, Logfile and UseMCI start off.
TEST_F(ControlSettingsTest, MissingKeyGivesEveryDefault) {
  CQxControlRegistry s;
  EXPECT_FALSE(s.Logfile());
  EXPECT_TRUE(s.DeleteLogfile());
  EXPECT_EQ(s.LogfileName(), "tactoria.log");
  EXPECT_EQ(s.DeviceType(), static_cast<unsigned long>(QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC));
  EXPECT_EQ(s.Port(), "COM2");
  EXPECT_EQ(s.Configuration(QXCTRL_DEVICE_SERIAL_MIC), "old2");
  EXPECT_EQ(s.MessageHandling(), 1);
  EXPECT_TRUE(s.Visible());
  EXPECT_FALSE(s.UseMCI());
  EXPECT_EQ(CQxCWRegistry().PollingInterval(), 1000u);
}

// Each row overwrites the same registry value and then reads it through a newly built settings
// object, so no row depends on what an earlier object may have read.
TEST_F(ControlSettingsTest, StoredValuesAreMappedAndBounded) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), key, sub;
  ControlKey(root, key);
  const struct {
    const char* device_name;
    unsigned long type;
  } kDevices[] = {{"VandrelDigitalGameportMic", 1}, {"VandrelAnalogGameportMic", 2},
                  {"VandrelAnalogGameportMicFsw", 6}, {"VandrelSerialMic", 3},
                  {"VandrelSerialMicGpFsw", 4},       {"VandrelGameportFsw", 5},
                  {"<none>", 0},                      {"vandrelserialmic", 0}};
  for (const auto& row : kDevices) {
    SCOPED_TRACE(row.device_name);
    key.SetValue(kQxControlDeviceName, row.device_name);
    EXPECT_EQ(CQxControlRegistry().DeviceType(), row.type);
  }
  // The polling interval lives in the default device's sub key, not beside the other values in the
  // server's key.
  ASSERT_TRUE(key.OpenSubKey(kQxControlDefaultDeviceName, sub, 1));
  // Values below 100 are raised to 100, so 50 and 0 both give 100 while 101 stays. There is no
  // upper limit: the largest 32-bit number comes back unchanged.
  const struct {
    unsigned long stored, want;
  } kPolling[] = {{50, 100}, {0, 100}, {100, 100}, {101, 101}, {4294967295ul, 4294967295ul}};
  for (const auto& row : kPolling) {
    SCOPED_TRACE(row.stored);
    sub.SetValue(kQxControlPollingInterval, row.stored);
    EXPECT_EQ(CQxCWRegistry().PollingInterval(), row.want);
  }
  // Focus handling can be stored as its number or as its constant's name. Unknown text falls back
  // to 1, which is also the default.
  const struct {
    const char* text;
    long want;
  } kHandling[] = {{"0", 0}, {"QXCTRL_MESSAGEHANDLING_FOCUS", 0}, {"1", 1}, {"nonsense", 1}};
  for (const auto& row : kHandling) {
    SCOPED_TRACE(row.text);
    key.SetValue(kQxControlMessageHandling, row.text);
    EXPECT_EQ(CQxControlRegistry().MessageHandling(), row.want);
  }
  key.SetValue(kQxControlLogfile, "on");
  EXPECT_FALSE(CQxControlRegistry().Logfile()) << "switches are on only for \"ON\"";
}

TEST_F(ControlSettingsTest, LogFileStaysInTheProgramsFolder) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), key;
  ControlKey(root, key);
  // Only the part after the last backslash is used, and the program's folder is put before it:
  // "..\\..\\boot.ini" becomes "C:\\prog\\boot.ini". When nothing follows the last backslash, as
  // in "C:\\dir\\", the name Tactoria.LOG is used instead.
  const struct {
    const char* stored;
    const char* want;
  } kNames[] = {{"my.log", "C:\\prog\\my.log"},
                {"C:\\windows\\win.ini", "C:\\prog\\win.ini"},
                {"..\\..\\boot.ini", "C:\\prog\\boot.ini"},
                {"C:\\dir\\", "C:\\prog\\Tactoria.LOG"}};
  for (const auto& row : kNames) {
    SCOPED_TRACE(row.stored);
    key.SetValue(kQxControlLogfileName, row.stored);
    EXPECT_EQ(CQxControlRegistry().LogfilePath("C:\\prog\\"), row.want);
  }
}

class ControlCoreTest : public QxRegistryRootTest {
 protected:
  // Registers itself as the joystick port when built and clears the port when destroyed, so a
  // handle opened in a test must be closed before the fixture goes.
  QxFakeJoystick m_joystick;
  std::vector<Event> m_events;
};

TEST_F(ControlCoreTest, ChecksComeBeforeTheHandleAndCodesAreKept) {
  void* handle = nullptr;
  // The handle is null in all three calls. LED 5 and frequency 16 each lie one past their range
  // and are reported as invalid, which shows that the ranges are tested first. LED 4 with
  // frequency 15 is the highest valid pair, so that call gets as far as the handle and fails with
  // "not open".
  EXPECT_EQ(QXCCoreLEDOn(nullptr, 5, 0), 0u);
  EXPECT_EQ(QXCCoreGetLastError(), static_cast<long>(kQxControlErrorInvalid));
  EXPECT_EQ(QXCCoreLEDOn(nullptr, 4, 16), 0u);
  EXPECT_EQ(QXCCoreGetLastError(), static_cast<long>(kQxControlErrorInvalid));
  EXPECT_EQ(QXCCoreLEDOn(nullptr, 4, 15), 0u);
  EXPECT_EQ(QXCCoreGetLastError(), static_cast<long>(kQxControlErrorNotOpen));

  // The settings accept this device type by name, yet the core cannot open it. A failed open is
  // told by the return value 0, with the reason in QXCCoreGetLastError.
  EXPECT_EQ(QXCCoreOpen(&handle, QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC_FSW, &Collect, &m_events), 0u);
  EXPECT_EQ(QXCCoreGetLastError(), static_cast<long>(kQxControlErrorNoShell));
  // The serial microphone's driver on a port that does not exist.
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), kordel;
  ASSERT_TRUE(root.OpenSubKey(kQxKordelKey, kordel, 1));
  kordel.SetValue(kQxKordelPortValue, "COM97");
  EXPECT_EQ(QXCCoreOpen(&handle, QXCTRL_DEVICE_SERIAL_MIC, &Collect, &m_events), 0u);
  EXPECT_EQ(QXCCoreGetLastError(), static_cast<long>(kQxControlErrorSerialDriver));

  ASSERT_EQ(QXCCoreOpen(&handle, QXCTRL_DEVICE_NONE, &Collect, &m_events), 1u);
  // A value that no button has, so the check below proves the call wrote its result.
  long button = 12345;
  EXPECT_EQ(QXCCoreGetButton(handle, &button), 1u);
  EXPECT_EQ(button, kQxCoreNoButton);
  EXPECT_EQ(QXCCoreSetViewMode(handle, kQxControlViewModeLast + 1), 1u) << "without a shell nothing is checked";
  // Close takes the handle's address and sets the handle to null. That is why the second close
  // ends in "not open" and not in a second release of the same object.
  EXPECT_EQ(QXCCoreClose(&handle), 1u);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(QXCCoreClose(&handle), 0u);
  EXPECT_EQ(QXCCoreGetLastError(), static_cast<long>(kQxControlErrorNotOpen));
  EXPECT_EQ(QXCCoreCheckInstallation(), 1u);
}

TEST_F(ControlCoreTest, ShellChecksViewModesAndNotificationStates) {
  void* handle = nullptr;
  ASSERT_EQ(QXCCoreOpen(&handle, QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC, &Collect, &m_events), 1u);
  // 99 is not a mode the test expects, so the first read has to overwrite it to pass.
  unsigned long mode = 99;
  EXPECT_EQ(QXCCoreGetViewMode(handle, &mode), 1u);
  EXPECT_EQ(mode, kQxControlViewModeRest);
  EXPECT_EQ(QXCCoreSetViewMode(handle, kQxControlViewModeLast + 1), 0u);
  EXPECT_EQ(QXCCoreGetLastError(), static_cast<long>(kQxControlErrorInvalid));
  // The highest mode is still accepted, and reading it back shows that it was kept.
  EXPECT_EQ(QXCCoreSetViewMode(handle, kQxControlViewModeLast), 1u);
  EXPECT_EQ(QXCCoreGetViewMode(handle, &mode), 1u);
  EXPECT_EQ(mode, kQxControlViewModeLast);
  EXPECT_EQ(QXCCoreSetNotification(handle, QXCCORE_ENABLE_OFF + 1), 0u) << "neither on nor off";
  EXPECT_EQ(QXCCoreGetLastError(), static_cast<long>(kQxControlErrorInvalid));
  EXPECT_EQ(QXCCoreClose(&handle), 1u);
}

TEST(ControlButtonTables, MasksToButtons) {
  // 8 stands for no button and -2 for a mask without a button of its own. For the microphone, bit
  // 0 wins over the others: masks 3 and 9 both give 6, but mask 6, without bit 0, gives -2. The
  // foot switch uses bits 0 and 1 only; both together are button 3, and any mask here with a
  // higher bit gives -2.
  const struct {
    UINT mask;
    long mic, fsw;
  } kRows[] = {{0, 8, 8}, {1, 6, 2}, {2, 7, 7}, {3, 6, 3}, {4, 3, -2}, {8, 2, -2}, {6, -2, -2}, {9, 6, -2}};
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.mask);
    EXPECT_EQ(QxMicButtonFromMask(row.mask), row.mic);
    EXPECT_EQ(QxFswButtonFromMask(row.mask), row.fsw);
  }
}

TEST_F(ControlCoreTest, GameportMicrophoneReportsEveryChange) {
  void* handle = nullptr;
  ASSERT_EQ(QXCCoreOpen(&handle, QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC, &Collect, &m_events), 1u);
  m_joystick.mask = 0;
  CQxJoystickWindow::Poll();  // settles the handler on "no button" (8)
  // Opening and settling may already have reported events; they are dropped so that the first step
  // starts from an empty list.
  m_events.clear();
  // In each event 2 is a release and 1 a press, and "no button" is pressed and released like a
  // button: mask 0 to 1 gives {2, 8}, then {1, 6}. The rows form a chain, each starting from the
  // button the row before left, so they cannot be reordered. The combination -2 is reported when
  // pressed but not when released, hence the single event for mask 6 to 2.
  const struct {
    const char* what;
    UINT mask;
    std::vector<Event> want;
  } kSteps[] = {
      {"press first button", 1, {{2, 8}, {1, 6}}},
      {"held: no repeat", 1, {}},
      {"release", 0, {{2, 6}, {1, 8}}},
      {"two buttons at once", 6, {{2, 8}, {1, -2}}},
      {"from the combination no release of -2", 2, {{1, 7}}},
      {"first button wins over others", 3, {{2, 7}, {1, 6}}},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    m_joystick.mask = step.mask;
    CQxJoystickWindow::Poll();
    EXPECT_EQ(m_events, step.want);
    m_events.clear();
  }
  long button = 0;
  EXPECT_EQ(QXCCoreGetButton(handle, &button), 1u);
  EXPECT_EQ(button, 6) << "the current reading";

  EXPECT_EQ(QXCCoreSetNotification(handle, QXCCORE_ENABLE_OFF), 1u);
  // This poll sends nothing but is still recorded: the next event below releases 8, not the 6 that
  // was held when notifications went off.
  m_joystick.mask = 0;
  CQxJoystickWindow::Poll();
  EXPECT_TRUE(m_events.empty()) << "notifications off";
  EXPECT_EQ(QXCCoreSetNotification(handle, QXCCORE_ENABLE_ON), 1u);

  // The joystick's button message reaches the poll through the hidden window.
  m_joystick.mask = 8;
  ASSERT_NE(CQxJoystickWindow::HiddenWindow(), nullptr);
  // Both message parameters are 0, so the button can only come from the port's mask: 8 gives
  // button 2. The message is posted, so the queue has to be emptied before the events are checked.
  PostMessageA(CQxJoystickWindow::HiddenWindow(), MM_JOY1BUTTONDOWN, 0, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(m_events, (std::vector<Event>{{2, 8}, {1, 2}}));
  m_events.clear();

  m_joystick.result = 5;  // a failed reading is dropped in the window
  PostMessageA(CQxJoystickWindow::HiddenWindow(), MM_JOY1BUTTONUP, 0, 0);
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_TRUE(m_events.empty());
  // A direct read does report the failure that the window dropped.
  EXPECT_EQ(QXCCoreGetButton(handle, &button), 0u);
  EXPECT_EQ(QXCCoreGetLastError(), static_cast<long>(kQxControlErrorJoystick));

  // Only a change is reported: 5 for connected, 6 for disconnected, both with value 0. Result 167
  // means unplugged. Any other result here, even error 5, counts as plugged, so the last row
  // reports a connection again after the unplugged ones.
  const struct {
    const char* what;
    UINT result;
    std::vector<Event> want;
  } kConnection[] = {{"plugged", 0, {{5, 0}}},     {"still plugged", 0, {}},
                     {"unplugged", 167, {{6, 0}}}, {"still unplugged", 167, {}},
                     {"other error counts as plugged", 5, {{5, 0}}}};
  for (const auto& row : kConnection) {
    SCOPED_TRACE(row.what);
    m_joystick.result = row.result;
    CQxJoystickWindow::CheckConnection();
    EXPECT_EQ(m_events, row.want);
    m_events.clear();
  }
  // The last row left the device counted as connected and the loop emptied the list, so closing
  // adds exactly one event.
  m_joystick.result = 0;
  EXPECT_EQ(QXCCoreClose(&handle), 1u);
  EXPECT_EQ(m_events, (std::vector<Event>{{6, 0}})) << "closing a connected device reports the disconnection";
}

}  // namespace
