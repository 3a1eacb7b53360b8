// The control server "SRV_CONTROL": its request bodies as the server reads them from frames, and the
// broker's messages to it (a client left). Each input meets a new server (over a joystick that reads
// no buttons) on which the client "APP1" has just opened a joystick device (id 1); the server and its
// devices go after the input.
#include <memory>

#include "control/control_server.h"
#include "control/testing/fake_joystick.h"
#include "fuzz/fuzz_frames.h"
#include "fuzz/fuzz_target.h"

namespace {

constexpr unsigned long kDevice = 1;
constexpr unsigned long kJoystick = 2;

// A server whose replies go nowhere and that a shutdown request does not end.
class QuietControlServer : public CQxControlServerImpl {
 public:
  QuietControlServer() : CQxControlServerImpl(kQxControlServerName, 0, QXCTRL_MESSAGEHANDLING_OPENER) {}

 protected:
  void OnShutdown() override {}
  void OnResponse(const CQxMessage&) override {}
  void OnResponse(const CQxTelvanAddress&, const CQxMessage&) override {}
};

std::string ControlFrame(unsigned long id, std::initializer_list<unsigned long> values) {
  CQxMessage m = QxFuzzRequest(id, kQxControlServerName);
  for (unsigned long v : values) m << v;
  return QxEncodeFrame(m);
}

std::vector<std::string> ControlRequestSeeds() {
  return {ControlFrame(QXTOCTRL_OPEN, {kJoystick}),
          ControlFrame(QXTOCTRL_CLOSE, {kDevice}),
          ControlFrame(QXTOCTRL_SET_NOTIFICATION, {kDevice, 2}),
          ControlFrame(QXTOCTRL_GET_NOTIFICATION, {kDevice}),
          ControlFrame(QXTOCTRL_SET_VIEWMODE, {kDevice, 5}),
          ControlFrame(QXTOCTRL_GET_VIEWMODE, {kDevice}),
          ControlFrame(QXTOCTRL_SET_STATE, {kDevice, 1}),
          ControlFrame(QXTOCTRL_GET_STATE, {kDevice}),
          ControlFrame(QXTOCTRL_GET_BUTTON, {kDevice}),
          ControlFrame(QXTOCTRL_GET_ERROR, {kDevice}),
          ControlFrame(QXTOCTRL_LED_ON, {kDevice, 2, 3}),
          ControlFrame(QXTOCTRL_LED_OFF, {kDevice, 2}),
          ControlFrame(QXTOCTRL_SHUTDOWN, {})};
}

// A new server on which "APP1" has opened a joystick device.
std::unique_ptr<QuietControlServer> ServerWithADevice() {
  auto server = std::make_unique<QuietControlServer>();
  CQxMessage open = QxFuzzRequest(QXTOCTRL_OPEN, kQxControlServerName);
  open << kJoystick;
  open.Reset();
  CQxTelvanAddress opener = open.Sender();
  server->OnReceived(opener, open);
  return server;
}

QxFuzzResult ReadControlRequest(std::istream& in) {
  static QxFakeJoystick joystick;
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  auto server = ServerWithADevice();
  CQxTelvanAddress sender = message.Sender();
  server->OnReceived(sender, message);
  return std::string();
}

QxFuzzResult ReadBrokerMessage(std::istream& in) {
  static QxFakeJoystick joystick;
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  auto server = ServerWithADevice();
  // Only the notice whose body the server reads; the broker's other notices end or hand over the server.
  if (message.GetFunctionID() != kQxNoticeApplicationLeft) return std::nullopt;
  server->DispatchBrokerMessage(message);
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(control_requests, "messages/control-requests", ControlRequestSeeds, ReadControlRequest);
QX_FUZZ_TARGET(control_broker_messages, "messages/control-broker", QxFuzzBrokerNoticeSeeds, ReadBrokerMessage);
