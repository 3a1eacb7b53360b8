// Tactoria's devices end to end: the broker starts the program for "SRV_CONTROL", a client opens a
// device and receives the button events that the test, playing the hardware on the far end of a
// null-modem cable, sends: the serial microphone through KORDEL (COM55 to the test's COM56) and the
// MCI control device through the Clavorin driver (COM57 to COM58). The installation has a
// system instance of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <vector>

#include "control/control_server.h"
#include "platform/clavorin.h"
#include "platform/kordel.h"
#include "platform/kordel/testing/serial_cable.h"
#include "testing/installed_programs.h"
#include "testing/mci_driver_registration.h"
#include "testing/reply_client.h"

namespace {

constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;
using Bytes = std::vector<unsigned char>;
using Values = std::vector<unsigned long>;

struct Received {
  unsigned long id;
  Values body;
  bool operator==(const Received&) const = default;
};
void PrintTo(const Received& r, std::ostream* out) {
  *out << r.id << " {";
  for (unsigned long v : r.body) *out << " " << v;
  *out << " }";
}

class TactoriaDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_install.emplace("tactoria-devices", std::vector<std::string>{"Mediast.exe", "Tactoria.exe"});
    ASSERT_TRUE(m_install->IsReady()) << m_install->Error();
    // The programs and this test share the installation's registry root.
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), kordel, clavorin;
    ASSERT_TRUE(root.OpenSubKey(kQxKordelKey, kordel, 1));
    ASSERT_TRUE(kordel.SetValue(kQxKordelPortValue, "COM55"));
    ASSERT_TRUE(root.OpenSubKey(kQxClavorinKey, clavorin, 1));
    ASSERT_TRUE(clavorin.SetValue(kQxClavorinPortValue, "COM57"));
    ASSERT_TRUE(root.OpenSubKey(kQxControlServerKey, m_control, 1));
    m_registration.emplace(kQxClavorinDeviceType, "clavorin.dll");
    ASSERT_TRUE(m_registration->IsRegistered());
    m_microphone.emplace("COM56");
    m_control_device.emplace("COM58");
    ASSERT_TRUE(m_microphone->IsOpen() && m_control_device->IsOpen());
    ASSERT_TRUE(m_install->RecordServer(kQxControlServerName, "Tactoria.exe"));
    ASSERT_NE(m_install->StartBroker(), nullptr);
    m_client = std::make_unique<QxReplyClient>("TACTORIADEVICECLIENT", "control device test");
    ASSERT_EQ(m_client->Register(kWaitMs), 1u);
  }
  void TearDown() override {
    m_client.reset();
    if (m_install) m_install->EndPrograms(kWaitMs, true);
    m_install.reset();
    m_registration.reset();
  }

  Received Ask(unsigned long id, const Values& body) {
    CQxMessage reply = m_client->Ask(kQxControlServerName, id, [&](CQxMessage& m) {
      for (unsigned long v : body) m << v;
    });
    return Read(reply);
  }
  // The next message the client received (id kNoReply when none came).
  Received Next() {
    CQxMessage message;
    message.SetFunctionID(QxReplyClient::kNoReply);
    m_client->WaitForReply(&message, 10000);
    return Read(message);
  }
  static Received Read(CQxMessage message) {
    message.Reset();
    Received r{message.GetFunctionID(), {}};
    while (message.Remaining() >= 4) {
      unsigned long v = 0;
      message >> v;
      r.body.push_back(v);
    }
    return r;
  }

  std::optional<QxInstalledPrograms> m_install;
  CQxRegistryKey m_control;
  std::optional<QxMciDriverRegistration> m_registration;
  std::optional<QxSerialCable> m_microphone, m_control_device;
  std::unique_ptr<QxReplyClient> m_client;
};

TEST_F(TactoriaDevicesTest, TheSerialMicrophonesButtonsReachTheClientThatOpenedIt) {
  ASSERT_EQ(m_client->ConnectServer(kQxControlServerName, kWaitMs), kQxServerConnected);
  ASSERT_EQ(Ask(QXTOCTRL_OPEN, {QXCTRL_DEVICE_SERIAL_MIC}), (Received{QXTOCTRL_OPEN, {1}}));
  // Pressed and released: serial code 4 is core button 6, protocol 102.
  ASSERT_TRUE(m_microphone->Send({9, 1, 8, 1}));
  const Received kWant[] = {
      {QXFROMCTRL_CONNECTED, {1}},
      {QXFROMCTRL_BUTTON_PRESSED, {1, 102}},
      {QXFROMCTRL_NEW_STATE, {1, 102}},
      {QXFROMCTRL_BUTTON_RELEASED, {1, 102}},
      {QXFROMCTRL_STATE_RELEASED, {1, 102}},
  };
  for (const Received& want : kWant) EXPECT_EQ(Next(), want);
  EXPECT_EQ(Ask(QXTOCTRL_GET_BUTTON, {1}), (Received{QXTOCTRL_GET_BUTTON, {1, 102}}));
  // LED 2 on: driver LED code 2 with frequency 1.
  m_microphone->Drain();
  EXPECT_EQ(Ask(QXTOCTRL_LED_ON, {1, 2, 1}), (Received{QXTOCTRL_LED_ON, {1, 2, 1}}));
  EXPECT_EQ(m_microphone->Receive(2, 5000), (Bytes{QXKORDEL_LED_ON, 10}));
  // Closing reports the connected microphone's disconnection before the reply.
  EXPECT_EQ(Ask(QXTOCTRL_CLOSE, {1}), (Received{QXFROMCTRL_DISCONNECTED, {1}}));
  EXPECT_EQ(Next(), (Received{QXTOCTRL_CLOSE, {1}}));
  EXPECT_EQ(m_microphone->Receive(2, 5000), (Bytes{QXKORDEL_LED_OFF, QXKORDEL_LED_BOTH})) << "view mode 1 at close";
  EXPECT_EQ(Ask(QXTOCTRL_SHUTDOWN, {}).id, static_cast<unsigned long>(QXFROMCTRL_SHUTDOWN_NOTICE));
}

TEST_F(TactoriaDevicesTest, UnderUseMciTheControlDevicesButtonsReachTheClient) {
  ASSERT_TRUE(m_control.SetValue(kQxControlUseMCI, "ON"));
  ASSERT_EQ(m_client->ConnectServer(kQxControlServerName, kWaitMs), kQxServerConnected);
  ASSERT_EQ(Ask(QXTOCTRL_OPEN, {QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC}), (Received{QXTOCTRL_OPEN, {1}}));
  EXPECT_EQ(Next(), (Received{QXFROMCTRL_CONNECTED, {1}})) << "the MCI device is always connected";
  // Event 18 is core button 1 (protocol 108); from source 2 event 2 is foot-switch button 8 (100).
  ASSERT_TRUE(m_control_device->Send({18, 0, 19, 0, 2, 2}));
  const Received kWant[] = {
      {QXFROMCTRL_BUTTON_PRESSED, {1, 108}},  {QXFROMCTRL_NEW_STATE, {1, 108}},
      {QXFROMCTRL_BUTTON_RELEASED, {1, 108}}, {QXFROMCTRL_STATE_RELEASED, {1, 108}},
      {QXFROMCTRL_FSW_BUTTON_PRESSED, {1, 100}},
  };
  for (const Received& want : kWant) EXPECT_EQ(Next(), want);
  m_control_device->Drain();
  EXPECT_EQ(Ask(QXTOCTRL_SET_VIEWMODE, {1, 4}), (Received{QXTOCTRL_SET_VIEWMODE, {1, 4}}));
  EXPECT_EQ(m_control_device->Receive(2, 5000), (Bytes{QXCLV_WIRE_DISPLAY, 9}));
  EXPECT_EQ(Ask(QXTOCTRL_CLOSE, {1}), (Received{QXTOCTRL_CLOSE, {1}}));
  EXPECT_EQ(Ask(QXTOCTRL_SHUTDOWN, {}).id, static_cast<unsigned long>(QXFROMCTRL_SHUTDOWN_NOTICE));
}

}  // namespace
