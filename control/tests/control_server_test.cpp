// The "SRV_CONTROL" protocol on a server object without a broker: replies and error replies per request,
// device ids, which client may steer a device or end the server, and where button events go.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "control/control_server.h"
#include "control/tests/fake_joystick.h"
#include "testing/registry_root.h"

namespace {

struct Sent {
  bool to_focus;
  CQxTelvanAddress address;
  unsigned long id;
  std::vector<unsigned long> body;
};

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
  std::vector<Sent> sent;
  int shutdowns = 0;

 protected:
  void OnShutdown() override { ++shutdowns; }
  void OnResponse(const CQxMessage& message) override {
    sent.push_back({true, {}, message.GetFunctionID(), Values(message)});
  }
  void OnResponse(const CQxTelvanAddress& address, const CQxMessage& message) override {
    sent.push_back({false, address, message.GetFunctionID(), Values(message)});
  }
};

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
    server.sent.clear();
    server.OnReceived(from, request);
    return server.sent;
  }
  // The one reply's id and values; a failure when not exactly one went to sender.
  std::pair<unsigned long, std::vector<unsigned long>> AskOne(CapturingServer& server, const CQxTelvanAddress& sender,
                                                              unsigned long id,
                                                              std::initializer_list<unsigned long> values) {
    std::vector<Sent> sent = Ask(server, sender, id, values);
    EXPECT_EQ(sent.size(), 1u) << "replies to request " << id;
    if (sent.empty()) return {0, {}};
    EXPECT_FALSE(sent[0].to_focus);
    EXPECT_EQ(sent[0].address, sender);
    return {sent[0].id, sent[0].body};
  }

  QxFakeJoystick m_joystick;
};

using Reply = std::pair<unsigned long, std::vector<unsigned long>>;
constexpr unsigned long kAll = 0xFFFFFFFFul;

TEST_F(ControlServerTest, RequestsAndErrorReplies) {
  CapturingServer server(QXCTRL_MESSAGEHANDLING_OPENER);
  EXPECT_EQ(AskOne(server, kClientA, 1, {2}), Reply(1, {1}));
  EXPECT_EQ(AskOne(server, kClientA, 1, {2}), Reply(1, {2}));
  const struct {
    const char* what;
    unsigned long id;
    std::initializer_list<unsigned long> values;
    Reply want;
  } kRows[] = {
      {"close the first", 2, {1}, {2, {1}}},
      {"a freed id is reused", 1, {2}, {1, {1}}},
      {"close an unknown id", 2, {9}, {15, {9, 13, 2}}},
      {"unused id 10", 10, {}, {32, {0, 18, 10}}},
      {"id past the last", 15, {7}, {32, {0, 18, 15}}},
      {"error of an unknown device: the last error is 18", 11, {0}, {11, {0, kAll, 18}}},
      {"error of a device", 11, {1}, {11, {1, 0, 18}}},
      {"notification off", 3, {1, 2}, {3, {1}}},
      {"read back", 4, {1}, {4, {1, 2}}},
      {"other values change nothing", 3, {1, 7}, {3, {1}}},
      {"still off", 4, {1}, {4, {1, 2}}},
      {"view mode", 5, {1, 5}, {5, {1, 5}}},
      {"view mode read", 6, {1}, {6, {1, 5}}},
      {"view mode out of range", 5, {1, 15}, {18, {1, 13, 5}}},
      {"LED on", 12, {1, 2, 3}, {12, {1, 2, 3}}},
      {"LED out of range", 12, {1, 5, 0}, {25, {1, 13, 12}}},
      {"LED off", 13, {2, 4}, {13, {2, 4}}},
      {"button of a device without reading", 9, {1}, {9, {1, 98}}},
      {"set state echoes", 7, {5, 6, 7}, {7, {5, 6, 7}}},
      {"get state echoes", 8, {}, {8, {}}},
      {"a type without shell", 1, {6}, {14, {0, 39, 1}}},
      {"a short body", 5, {1}, {18, {1, 5101, 5}}},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(AskOne(server, kClientA, row.id, row.values), row.want);
  }
}

TEST_F(ControlServerTest, OnlyTheOpenerSteersItsDeviceAndNoClientEndsAnothersServer) {
  CapturingServer server(QXCTRL_MESSAGEHANDLING_OPENER);
  ASSERT_EQ(AskOne(server, kClientA, 1, {2}), Reply(1, {1}));
  EXPECT_EQ(AskOne(server, kClientB, 2, {1}), Reply(15, {1, 13, 2}));
  EXPECT_EQ(AskOne(server, kClientB, 3, {1, 2}), Reply(16, {1, 13, 3}));
  EXPECT_EQ(AskOne(server, kClientB, 11, {1}), Reply(11, {0, kAll, 13}));
  EXPECT_EQ(AskOne(server, kClientB, QXTOCTRL_SHUTDOWN, {}),
            Reply(QXFROMCTRL_SHUTDOWN_REFUSED, {0, kQxControlErrorInUse, QXTOCTRL_SHUTDOWN}))
      << "a refusal that a client cannot take for the shut-down notice";
  EXPECT_EQ(server.shutdowns, 0);

  std::vector<Sent> sent = Ask(server, kClientA, 14, {});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, static_cast<unsigned long>(QXFROMCTRL_SHUTDOWN_NOTICE));
  EXPECT_EQ(sent[0].address, kClientA);
  EXPECT_EQ(server.shutdowns, 1);
}

// The broker tells the server who left; that client's devices close, so their ids are free again
// and they no longer keep another client from ending the server.
TEST_F(ControlServerTest, DevicesOfAClientThatLeftAreClosed) {
  CapturingServer server(QXCTRL_MESSAGEHANDLING_OPENER);
  ASSERT_EQ(AskOne(server, kClientA, QXTOCTRL_OPEN, {2}), Reply(QXTOCTRL_OPEN, {1}));
  ASSERT_EQ(AskOne(server, kClientB, QXTOCTRL_OPEN, {2}), Reply(QXTOCTRL_OPEN, {2}));
  ASSERT_EQ(AskOne(server, kClientA, QXTOCTRL_OPEN, {2}), Reply(QXTOCTRL_OPEN, {3}));
  CQxMessage left(64);
  left.SetFunctionID(kQxNoticeApplicationLeft);
  left.Sender().SetApplicationID(kQxBrokerId);
  left << CQxString("CLIENTA") << CQxString("registration text");
  left.Reset();
  server.sent.clear();
  server.OnBrokerError(left);
  EXPECT_TRUE(server.sent.empty()) << "nobody is left to tell";
  EXPECT_EQ(AskOne(server, kClientB, QXTOCTRL_GET_ERROR, {2}).second[0], 2u) << "the other client's device stays";
  EXPECT_EQ(AskOne(server, kClientB, QXTOCTRL_OPEN, {2}), Reply(QXTOCTRL_OPEN, {1})) << "id 1 was freed";
  ASSERT_EQ(AskOne(server, kClientB, QXTOCTRL_SHUTDOWN, {}).first,
            static_cast<unsigned long>(QXFROMCTRL_SHUTDOWN_NOTICE));
  EXPECT_EQ(server.shutdowns, 1);
}

TEST_F(ControlServerTest, ButtonEventsGoToTheOpenerWhileSwitchedOn) {
  CapturingServer server(QXCTRL_MESSAGEHANDLING_OPENER);
  ASSERT_EQ(AskOne(server, kClientB, 1, {2}), Reply(1, {1}));
  ASSERT_EQ(AskOne(server, kClientA, 1, {1}), Reply(1, {2}));
  m_joystick.mask = 0;
  CQxJoystickWindow::Poll();
  server.sent.clear();
  m_joystick.mask = 1;
  CQxJoystickWindow::Poll();
  const struct {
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
  EXPECT_EQ(AskOne(server, kClientA, 9, {2}), Reply(9, {2, 102}));

  ASSERT_EQ(AskOne(server, kClientA, 3, {2, 2}), Reply(3, {2}));
  server.sent.clear();
  m_joystick.mask = 0;
  CQxJoystickWindow::Poll();
  EXPECT_TRUE(server.sent.empty()) << "button events are off";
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
  ASSERT_EQ(AskOne(server, kClientA, 1, {1}), Reply(1, {1}));
  ASSERT_EQ(AskOne(server, kClientA, 3, {1, 2}), Reply(3, {1}));
  m_joystick.mask = 0;
  CQxJoystickWindow::Poll();
  server.sent.clear();
  m_joystick.mask = 2;
  CQxJoystickWindow::Poll();
  ASSERT_EQ(server.sent.size(), 4u) << "focus delivery ignores the device's switch";
  EXPECT_TRUE(server.sent[2].to_focus);
  EXPECT_EQ(server.sent[2].id, static_cast<unsigned long>(QXFROMCTRL_BUTTON_PRESSED));
  EXPECT_EQ(server.sent[2].body, (std::vector<unsigned long>{kAll, 101}));
}

TEST_F(ControlServerTest, NothingIsSentOnceTheBrokerIsDown) {
  CapturingServer server(QXCTRL_MESSAGEHANDLING_OPENER);
  server.OnSystemBrokerShutDown();
  EXPECT_EQ(server.shutdowns, 1);
  EXPECT_TRUE(Ask(server, kClientA, 1, {2}).empty());
}

}  // namespace
