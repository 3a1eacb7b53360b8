// The control server's buttons end to end: the broker starts Tactoria.exe for "SRV_CONTROL", a button
// control opens the serial microphone (KORDEL on COM49; the test plays the microphone at the far end of
// a null-modem cable, COM50) and each button the microphone reports calls the handler its code means.
// The installation has a system instance of its own.
#include "clients/clientel/button_control.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "control/control_server.h"
#include "platform/kordel.h"
#include "platform/kordel/testing/serial_cable.h"
#include "protocols/control_protocol.h"
#include "testing/installed_programs.h"
#include "testing/message_pump.h"

namespace {

constexpr unsigned long kWaitMs = 10000;

// Notes the handlers called.
class HeardButtons : public CQxButtonControl {
 public:
  HeardButtons() : CQxButtonControl("BUTTONCONTROLE2E") {}
  void OnStateRecord() override { heard.push_back("record"); }
  void OnStatePlay() override { heard.push_back("play"); }
  void OnStateStop() override { heard.push_back("stop"); }
  void OnStateForward() override { heard.push_back("forward"); }
  void OnStateRewind() override { heard.push_back("rewind"); }
  void OnStateRecordStandby() override { heard.push_back("record standby"); }
  void OnStateCommand() override { heard.push_back("command"); }
  void OnStatePlay2() override { heard.push_back("play2"); }
  void OnStateForwardReleased() override { heard.push_back("forward released"); }
  void OnStateRewindReleased() override { heard.push_back("rewind released"); }
  void OnStateCommandOff() override { heard.push_back("command off"); }
  std::vector<std::string> heard;
};

// The microphone's report: status byte (serial button code, bit 0 pressed), connection byte.
std::vector<unsigned char> Press(unsigned char code) { return {static_cast<unsigned char>(code << 1 | 1), 1}; }
std::vector<unsigned char> Release(unsigned char code) { return {static_cast<unsigned char>(code << 1), 1}; }

bool PumpUntil(const std::function<bool()>& done) {
  return QxPumpUntil(done, kWaitMs);
}

TEST(ButtonControlE2ETest, TheSerialMicrophonesButtonsCallTheirHandlers) {
  QxInstalledPrograms install("button-control", {"Mediast.exe", "Tactoria.exe"});
  ASSERT_TRUE(install.IsReady()) << install.Error();
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), kordel;
  ASSERT_TRUE(root.OpenSubKey(kQxKordelKey, kordel, 1));
  ASSERT_TRUE(kordel.SetValue(kQxKordelPortValue, "COM49"));
  QxSerialCable microphone("COM50");
  ASSERT_TRUE(microphone.IsOpen());
  ASSERT_TRUE(install.RecordServer(kQxControlServerName, "Tactoria.exe"));
  ASSERT_NE(install.StartBroker(), nullptr);
  {
    HeardButtons buttons;
    ASSERT_EQ(buttons.Connect(), 1u);
    ASSERT_EQ(buttons.Open(QXCTRL_DEVICE_SERIAL_MIC), 1u) << buttons.GetLastError();
    ASSERT_EQ(buttons.Enable(), 1u);
    ASSERT_EQ(buttons.GetFocus(), 1u);
    // Serial codes 1 to 7 are the core's 3, 2, 10, 6, 1, 5, 4 (code 3 has no meaning). The last press
    // marks the end: nothing may come between.
    const struct {
      unsigned char code;
      std::vector<std::string> heard;  // pressed and released
    } kButtons[] = {
        {1, {"stop"}},          {2, {"forward", "forward released"}}, {4, {"play"}},
        {5, {"play2"}},         {6, {"record standby"}},              {7, {"command", "command off"}},
        {3, {}},                {4, {"play"}},
    };
    std::vector<std::string> want;
    for (const auto& b : kButtons) {
      SCOPED_TRACE(b.code);
      ASSERT_TRUE(microphone.Send(Press(b.code)));
      ASSERT_TRUE(microphone.Send(Release(b.code)));
      want.insert(want.end(), b.heard.begin(), b.heard.end());
      EXPECT_TRUE(PumpUntil([&] { return buttons.heard.size() >= want.size(); }));
    }
    EXPECT_EQ(buttons.heard, want);
    EXPECT_EQ(buttons.IsConnected(), 1u);
    EXPECT_EQ(buttons.Close(), 1u);
  }
  install.EndPrograms(kWaitMs, true);
}

}  // namespace
