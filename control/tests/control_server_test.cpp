// The "SRV_CONTROL" protocol on a server object without a broker: replies and error replies per request,
// device ids, which client may steer a device or end the server, and where button events go.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "control/control_server.h"
#include "control/testing/fake_joystick.h"
#include "testing/registry_root.h"

namespace {

// One message from the server. to_focus tells which OnResponse overload it came through; without
// an address, the address field stays empty.
struct Sent {
  bool to_focus;
  CQxTelvanAddress address;
  unsigned long id;
  std::vector<unsigned long> body;
};

// Splits a message body into its 4-byte numbers. It reads from a copy because Reset and reading
// move the read position. Up to three bytes left at the end are ignored.
std::vector<unsigned long> Values(const CQxMessage& message) {
  CQxMessage copy(message);
  copy.Reset();
  std::vector<unsigned long> values;
  while (copy.Remaining() >= 4) {
    unsigned long v = 0;
    copy >> v;
    values.push_back(v);
  }
  return values;
}

// Keeps what the server sends instead of handing it to a broker.
class CapturingServer : public CQxControlServerImpl {
 public:
  explicit CapturingServer(long message_handling)
      : CQxControlServerImpl(kQxControlServerName, 0, message_handling) {}
  // Ask empties this before each request. Tests that cause events through the joystick have to
  // empty it themselves.
  std::vector<Sent> sent;
  int shutdowns = 0;

 protected:
  // Counts and ends nothing, so a test can go on using the server after a shutdown, and a second
  // call would show up.
  void OnShutdown() override { ++shutdowns; }
  void OnResponse(const CQxMessage& message) override {
    sent.push_back({true, {}, message.GetFunctionID(), Values(message)});
  }
  void OnResponse(const CQxTelvanAddress& address, const CQxMessage& message) override {
    sent.push_back({false, address, message.GetFunctionID(), Values(message)});
  }
};

// The two clients differ only in their application name, which is enough for the server to treat
// them as different openers.
const CQxTelvanAddress kClientA("CLIENTA", "", "");
const CQxTelvanAddress kClientB("CLIENTB", "", "");

class ControlServerTest : public QxRegistryRootTest {
 protected:
  // Sends request id with values from sender; what the server sent in answer.
  std::vector<Sent> Ask(CapturingServer& server, const CQxTelvanAddress& sender, unsigned long id,
                        std::initializer_list<unsigned long> values) {
    CQxMessage request;
    request.SetFunctionID(id);
    for (unsigned long v : values) request << v;
    CQxTelvanAddress from(sender);
    // Drops what earlier requests and events left, so the result holds just the answer to this
    // request.
    server.sent.clear();
    server.OnReceived(from, request);
    return server.sent;
  }
  // The one reply's id and values; a failure when not exactly one went to sender.
  std::pair<unsigned long, std::vector<unsigned long>> AskOne(CapturingServer& server, const CQxTelvanAddress& sender,
                                                              unsigned long id,
                                                              std::initializer_list<unsigned long> values) {
    std::vector<Sent> sent = Ask(server, sender, id, values);
    // An ASSERT cannot be used in a function that returns a value, so the empty case is caught by
    // hand below before sent[0] is read.
    EXPECT_EQ(sent.size(), 1u) << "replies to request " << id;
    if (sent.empty()) return {0, {}};
    EXPECT_FALSE(sent[0].to_focus);
    EXPECT_EQ(sent[0].address, sender);
    return {sent[0].id, sent[0].body};
  }

  QxFakeJoystick m_joystick;
};

using Reply = std::pair<unsigned long, std::vector<unsigned long>>;
// Fills a field that has nothing to name: the device error in a reply about an unknown device, and
// the device id in an event sent to the focus.
constexpr unsigned long kAll = 0xFFFFFFFFul;

// The error reply's id of a request.
constexpr unsigned long ErrorReply(QXTOCTRL_COMMAND request) { return request + kQxControlErrorReplyOffset; }
// Ids no request has: the one gap and the first past the last.
constexpr unsigned long kUnusedRequest = 10;
constexpr unsigned long kRequestPastTheLast = QXTOCTRL_SHUTDOWN + 1;

TEST_F(ControlServerTest, RequestsAndErrorReplies) {
  // Two devices of the same type are opened first and get ids 1 and 2; the rows below work on
  // both.
  CapturingServer server(QXCTRL_MESSAGEHANDLING_OPENER);
  EXPECT_EQ(AskOne(server, kClientA, QXTOCTRL_OPEN, {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC}), Reply(QXTOCTRL_OPEN, {1}));
  EXPECT_EQ(AskOne(server, kClientA, QXTOCTRL_OPEN, {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC}), Reply(QXTOCTRL_OPEN, {2}));
  constexpr unsigned long kInvalid = kQxControlErrorInvalid, kNotSupported = kQxControlErrorNotSupported;
  // The rows run in order on one server and lean on each other: closing device 1 frees the id the
  // next open gets, and the unsupported requests leave the last error that both GET_ERROR rows
  // read. An error reply carries device id, error code and request id. A GET_ERROR reply carries
  // device id, that device's error and the last error. In the short body the device id is read but
  // the view mode is absent, so the reading error becomes the reply's code.
  const struct {
    const char* what;
    unsigned long id;
    std::initializer_list<unsigned long> values;
    Reply want;
  } kRows[] = {
      {"close the first", QXTOCTRL_CLOSE, {1}, {QXTOCTRL_CLOSE, {1}}},
      {"a freed id is reused", QXTOCTRL_OPEN, {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC}, {QXTOCTRL_OPEN, {1}}},
      {"close an unknown id", QXTOCTRL_CLOSE, {9}, {ErrorReply(QXTOCTRL_CLOSE), {9, kInvalid, QXTOCTRL_CLOSE}}},
      {"unused id 10", kUnusedRequest, {}, {QXFROMCTRL_NOT_SUPPORTED, {0, kNotSupported, kUnusedRequest}}},
      {"id past the last", kRequestPastTheLast, {7}, {QXFROMCTRL_NOT_SUPPORTED, {0, kNotSupported, kRequestPastTheLast}}},
      {"error of an unknown device: the last error is 18", QXTOCTRL_GET_ERROR, {0},
       {QXTOCTRL_GET_ERROR, {0, kAll, kNotSupported}}},
      {"error of a device", QXTOCTRL_GET_ERROR, {1}, {QXTOCTRL_GET_ERROR, {1, 0, kNotSupported}}},
      {"notification off", QXTOCTRL_SET_NOTIFICATION, {1, QXCCORE_ENABLE_OFF}, {QXTOCTRL_SET_NOTIFICATION, {1}}},
      {"read back", QXTOCTRL_GET_NOTIFICATION, {1}, {QXTOCTRL_GET_NOTIFICATION, {1, QXCCORE_ENABLE_OFF}}},
      {"other values change nothing", QXTOCTRL_SET_NOTIFICATION, {1, 7}, {QXTOCTRL_SET_NOTIFICATION, {1}}},
      {"still off", QXTOCTRL_GET_NOTIFICATION, {1}, {QXTOCTRL_GET_NOTIFICATION, {1, QXCCORE_ENABLE_OFF}}},
      {"view mode", QXTOCTRL_SET_VIEWMODE, {1, 5}, {QXTOCTRL_SET_VIEWMODE, {1, 5}}},
      {"view mode read", QXTOCTRL_GET_VIEWMODE, {1}, {QXTOCTRL_GET_VIEWMODE, {1, 5}}},
      {"view mode out of range", QXTOCTRL_SET_VIEWMODE, {1, 15},
       {ErrorReply(QXTOCTRL_SET_VIEWMODE), {1, kInvalid, QXTOCTRL_SET_VIEWMODE}}},
      {"LED on", QXTOCTRL_LED_ON, {1, 2, 3}, {QXTOCTRL_LED_ON, {1, 2, 3}}},
      {"LED out of range", QXTOCTRL_LED_ON, {1, 5, 0}, {ErrorReply(QXTOCTRL_LED_ON), {1, kInvalid, QXTOCTRL_LED_ON}}},
      {"LED off", QXTOCTRL_LED_OFF, {2, 4}, {QXTOCTRL_LED_OFF, {2, 4}}},
      {"button of a device without reading", QXTOCTRL_GET_BUTTON, {1}, {QXTOCTRL_GET_BUTTON, {1, 98}}},
      {"set state echoes", QXTOCTRL_SET_STATE, {5, 6, 7}, {QXTOCTRL_SET_STATE, {5, 6, 7}}},
      {"get state echoes", QXTOCTRL_GET_STATE, {}, {QXTOCTRL_GET_STATE, {}}},
      {"a type without shell", QXTOCTRL_OPEN, {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC_FSW},
       {ErrorReply(QXTOCTRL_OPEN), {0, kQxControlErrorNoShell, QXTOCTRL_OPEN}}},
      {"a short body", QXTOCTRL_SET_VIEWMODE, {1},
       {ErrorReply(QXTOCTRL_SET_VIEWMODE), {1, kQxMessageReadPastEnd, QXTOCTRL_SET_VIEWMODE}}},
  };
  for (const auto& row : kRows) {
    // Names the request and the wanted reply, since a failed comparison alone would print bare
    // numbers.
    SCOPED_TRACE(std::string(row.what) + ": " + QxControlRequestName(row.id) + ", wanted " +
                 QxControlMessageName(row.want.first));
    EXPECT_EQ(AskOne(server, kClientA, row.id, row.values), row.want);
  }
}

TEST_F(ControlServerTest, OnlyTheOpenerSteersItsDeviceAndNoClientEndsAnothersServer) {
  CapturingServer server(QXCTRL_MESSAGEHANDLING_OPENER);
  // Client A is the opener of device 1. To client B the server answers as if that device did not
  // exist: closing it gives the same "invalid" as an unknown id, and GET_ERROR gives device 0 with
  // all bits set.
  ASSERT_EQ(AskOne(server, kClientA, QXTOCTRL_OPEN, {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC}), Reply(QXTOCTRL_OPEN, {1}));
  EXPECT_EQ(AskOne(server, kClientB, QXTOCTRL_CLOSE, {1}),
            Reply(ErrorReply(QXTOCTRL_CLOSE), {1, kQxControlErrorInvalid, QXTOCTRL_CLOSE}));
  EXPECT_EQ(AskOne(server, kClientB, QXTOCTRL_SET_NOTIFICATION, {1, QXCCORE_ENABLE_OFF}),
            Reply(ErrorReply(QXTOCTRL_SET_NOTIFICATION), {1, kQxControlErrorInvalid, QXTOCTRL_SET_NOTIFICATION}));
  EXPECT_EQ(AskOne(server, kClientB, QXTOCTRL_GET_ERROR, {1}),
            Reply(QXTOCTRL_GET_ERROR, {0, kAll, kQxControlErrorInvalid}));
  EXPECT_EQ(AskOne(server, kClientB, QXTOCTRL_SHUTDOWN, {}),
            Reply(QXFROMCTRL_SHUTDOWN_REFUSED, {0, kQxControlErrorInUse, QXTOCTRL_SHUTDOWN}))
      << "a refusal that a client cannot take for the shut-down notice";
  EXPECT_EQ(server.shutdowns, 0);

  // Client A may end the server because the one open device is its own. The notice is the only
  // message sent, and the shutdown runs once.
  std::vector<Sent> sent = Ask(server, kClientA, QXTOCTRL_SHUTDOWN, {});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, static_cast<unsigned long>(QXFROMCTRL_SHUTDOWN_NOTICE));
  EXPECT_EQ(sent[0].address, kClientA);
  EXPECT_EQ(server.shutdowns, 1);
}

// The broker tells the server who left; that client's devices close, so their ids are free again
// and they no longer keep another client from ending the server.
TEST_F(ControlServerTest, DevicesOfAClientThatLeftAreClosed) {
  CapturingServer server(QXCTRL_MESSAGEHANDLING_OPENER);
  constexpr unsigned long kMic = QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC;
  // Client A gets ids 1 and 3 and client B gets 2 between them, so closing A's devices has to pass
  // over one that must stay open.
  ASSERT_EQ(AskOne(server, kClientA, QXTOCTRL_OPEN, {kMic}), Reply(QXTOCTRL_OPEN, {1}));
  ASSERT_EQ(AskOne(server, kClientB, QXTOCTRL_OPEN, {kMic}), Reply(QXTOCTRL_OPEN, {2}));
  ASSERT_EQ(AskOne(server, kClientA, QXTOCTRL_OPEN, {kMic}), Reply(QXTOCTRL_OPEN, {3}));
  // Builds the notice as the broker would send it: the broker's id as sender, then the name of the
  // application that left and its registration text. Reset goes back to the start of the body so
  // that the server reads it from there.
  CQxMessage left(64);
  left.SetFunctionID(kQxNoticeApplicationLeft);
  left.Sender().SetApplicationID(kQxBrokerId);
  left << CQxString("CLIENTA") << CQxString("registration text");
  left.Reset();
  server.sent.clear();
  // The notice goes in by the broker's entry and not through OnReceived, which takes the clients'
  // requests.
  server.DispatchBrokerMessage(left);
  EXPECT_TRUE(server.sent.empty()) << "nobody is left to tell";
  // GET_ERROR serves as a probe here: the reply begins with the device id when the device is open
  // and belongs to the asker, and with 0 otherwise.
  EXPECT_EQ(AskOne(server, kClientB, QXTOCTRL_GET_ERROR, {2}).second[0], 2u) << "the other client's device stays";
  EXPECT_EQ(AskOne(server, kClientB, QXTOCTRL_OPEN, {kMic}), Reply(QXTOCTRL_OPEN, {1})) << "id 1 was freed";
  // This is granted only because client A holds no device any more; both open devices, 1 and 2,
  // are now client B's.
  ASSERT_EQ(AskOne(server, kClientB, QXTOCTRL_SHUTDOWN, {}).first,
            static_cast<unsigned long>(QXFROMCTRL_SHUTDOWN_NOTICE));
  EXPECT_EQ(server.shutdowns, 1);
}

TEST_F(ControlServerTest, ButtonEventsGoToTheOpenerWhileSwitchedOn) {
  CapturingServer server(QXCTRL_MESSAGEHANDLING_OPENER);
  // Client B opens first, so device 1 is B's and device 2 is A's. The events below must carry id 2
  // and go to A, with nothing sent for device 1.
  ASSERT_EQ(AskOne(server, kClientB, QXTOCTRL_OPEN, {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC}), Reply(QXTOCTRL_OPEN, {1}));
  ASSERT_EQ(AskOne(server, kClientA, QXTOCTRL_OPEN, {QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC}), Reply(QXTOCTRL_OPEN, {2}));
  // Settles the handler on "no button". What that sends is dropped, so the next poll shows one
  // change alone.
  m_joystick.mask = 0;
  CQxJoystickWindow::Poll();
  server.sent.clear();
  m_joystick.mask = 1;
  CQxJoystickWindow::Poll();
  const struct {
    // One change of the mask from 0 to 1 gives four messages: two for the release of "no button",
    // then two for the press. Each body holds the device id and a button code, which differs from
    // the core's number: the core's 8 is sent as 100 and its 6 as 102.
    unsigned long id;
    std::vector<unsigned long> body;
  } kEvents[] = {{34, {2, 100}}, {33, {2, 100}}, {30, {2, 102}}, {29, {2, 102}}};
  ASSERT_EQ(server.sent.size(), std::size(kEvents));
  for (size_t i = 0; i < std::size(kEvents); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(server.sent[i].to_focus);
    EXPECT_EQ(server.sent[i].address, kClientA);
    EXPECT_EQ(server.sent[i].id, kEvents[i].id);
    EXPECT_EQ(server.sent[i].body, kEvents[i].body);
  }
  // A direct query answers with the same code as the event.
  EXPECT_EQ(AskOne(server, kClientA, QXTOCTRL_GET_BUTTON, {2}), Reply(QXTOCTRL_GET_BUTTON, {2, 102}));

  ASSERT_EQ(AskOne(server, kClientA, QXTOCTRL_SET_NOTIFICATION, {2, QXCCORE_ENABLE_OFF}), Reply(QXTOCTRL_SET_NOTIFICATION, {2}));
  server.sent.clear();
  m_joystick.mask = 0;
  CQxJoystickWindow::Poll();
  EXPECT_TRUE(server.sent.empty()) << "button events are off";
  // The switch set above covers buttons only. Unplugging sends nothing because the device had not
  // been reported as connected before; plugging it in then gives one message whose body is the
  // device id alone.
  m_joystick.result = kQxJoystickUnplugged;
  CQxJoystickWindow::CheckConnection();
  m_joystick.result = 0;
  CQxJoystickWindow::CheckConnection();
  ASSERT_EQ(server.sent.size(), 1u) << "connection events are not switched (the first handler was not connected)";
  EXPECT_EQ(server.sent[0].id, static_cast<unsigned long>(QXFROMCTRL_CONNECTED));
  EXPECT_EQ(server.sent[0].body, (std::vector<unsigned long>{2}));
}

TEST_F(ControlServerTest, WithFocusHandlingEventsGoToTheFocusWithoutDeviceId) {
  CapturingServer server(QXCTRL_MESSAGEHANDLING_FOCUS);
  ASSERT_EQ(AskOne(server, kClientA, QXTOCTRL_OPEN, {QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC}), Reply(QXTOCTRL_OPEN, {1}));
  // Switched off so that the test can show the difference from opener handling, where this would
  // stop the button events.
  ASSERT_EQ(AskOne(server, kClientA, QXTOCTRL_SET_NOTIFICATION, {1, QXCCORE_ENABLE_OFF}), Reply(QXTOCTRL_SET_NOTIFICATION, {1}));
  m_joystick.mask = 0;
  CQxJoystickWindow::Poll();
  server.sent.clear();
  m_joystick.mask = 2;
  CQxJoystickWindow::Poll();
  ASSERT_EQ(server.sent.size(), 4u) << "focus delivery ignores the device's switch";
  // The first two messages are the release of "no button", so the press starts at index 2. Its
  // body has all bits set in place of a device id, then 101, the code for the core's button 7 from
  // mask 2.
  EXPECT_TRUE(server.sent[2].to_focus);
  EXPECT_EQ(server.sent[2].id, static_cast<unsigned long>(QXFROMCTRL_BUTTON_PRESSED));
  EXPECT_EQ(server.sent[2].body, (std::vector<unsigned long>{kAll, 101}));
}

TEST_F(ControlServerTest, NothingIsSentOnceTheBrokerIsDown) {
  CapturingServer server(QXCTRL_MESSAGEHANDLING_OPENER);
  // Losing the broker ends the server as well, so the shutdown is counted at once. The object
  // still exists, but an open request that would otherwise be answered with an id now gets no
  // reply at all.
  server.OnSystemBrokerShutDown();
  EXPECT_EQ(server.shutdowns, 1);
  EXPECT_TRUE(Ask(server, kClientA, QXTOCTRL_OPEN, {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC}).empty());
}

}  // namespace
