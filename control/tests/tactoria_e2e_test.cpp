// Tactoria end to end: the broker starts it on demand for "SRV_CONTROL", a client opens and closes a
// device and ends it; without the broker ("nobroker") it runs unregistered, and a second copy ends at
// once; started while notepad has the focus, it leaves it there. Runs with a system instance and a desktop
// of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "control/control_server.h"
#include "platform/focustap/testing/notepad_program.h"
#include "testing/installed_programs.h"
#include "testing/reply_client.h"

namespace {

constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;

std::vector<unsigned long> Values(CQxMessage message) {
  message.Reset();
  std::vector<unsigned long> values;
  while (message.Remaining() >= 4) {
    unsigned long v = 0;
    message >> v;
    values.push_back(v);
  }
  return values;
}

class TactoriaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_install.emplace("tactoria", std::vector<std::string>{"Mediast.exe", "Tactoria.exe"});
    ASSERT_TRUE(m_install->IsReady()) << m_install->Error();
  }
  void TearDown() override {
    m_client.reset();
    m_install->EndPrograms(kWaitMs, true);
    EXPECT_EQ(MessageBoxes(), "") << "no message box is expected";
    m_install.reset();
  }
  std::string MessageBoxes() const {
    std::ifstream in(m_install->MessageBoxLog().str(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::optional<QxInstalledPrograms> m_install;
  std::unique_ptr<QxReplyClient> m_client;
};

TEST_F(TactoriaTest, UnderTheBrokerItServesAClientAndEndsOnRequest) {
  ASSERT_TRUE(m_install->RecordServer(kQxControlServerName, "Tactoria.exe"));
  ASSERT_NE(m_install->StartBroker(), nullptr);
  m_client = std::make_unique<QxReplyClient>("TACTORIATESTCLIENT", "control server test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);

  // Connecting makes the broker start the program.
  ASSERT_EQ(m_client->ConnectServer(kQxControlServerName, kWaitMs), kQxServerConnected);
  CQxMessage reply = m_client->Ask(kQxControlServerName, QXTOCTRL_OPEN, [](CQxMessage& m) {
    m << static_cast<unsigned long>(QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC);
  });
  EXPECT_EQ(reply.GetFunctionID(), static_cast<unsigned long>(QXTOCTRL_OPEN));
  EXPECT_EQ(Values(reply), (std::vector<unsigned long>{1}));
  constexpr unsigned long kUnusedRequest = 10;  // no request has this id
  const struct {
    unsigned long id;
    std::vector<unsigned long> body, want_body;
    unsigned long want_id;
  } kRows[] = {
      {QXTOCTRL_GET_BUTTON, {1}, {1, 98}, QXTOCTRL_GET_BUTTON},
      {kUnusedRequest, {}, {0, kQxControlErrorNotSupported, kUnusedRequest}, QXFROMCTRL_NOT_SUPPORTED},
      {QXTOCTRL_CLOSE, {1}, {1}, QXTOCTRL_CLOSE},
      {QXTOCTRL_CLOSE, {1}, {1, kQxControlErrorInvalid, QXTOCTRL_CLOSE}, QXTOCTRL_CLOSE + kQxControlErrorReplyOffset},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(QxControlRequestName(row.id));
    reply = m_client->Ask(kQxControlServerName, row.id, [&](CQxMessage& m) {
      for (unsigned long v : row.body) m << v;
    });
    EXPECT_EQ(reply.GetFunctionID(), row.want_id);
    EXPECT_EQ(Values(reply), row.want_body);
  }
  // Shut down: the notice to every client, then the program ends (the fixture waits for it).
  reply = m_client->Ask(kQxControlServerName, QXTOCTRL_SHUTDOWN);
  EXPECT_EQ(reply.GetFunctionID(), static_cast<unsigned long>(QXFROMCTRL_SHUTDOWN_NOTICE));
}

// Started on demand while the user types into notepad: the dialog hides itself at once, notepad keeps the
// focus.
TEST_F(TactoriaTest, StartedOnDemandItLeavesTheFocusWithTheUsersWindow) {
  QxNotepad notepad;
  ASSERT_NE(notepad.Window(), nullptr);
  SetForegroundWindow(notepad.Window());
  ASSERT_TRUE(QxPumpUntil([&] { return GetForegroundWindow() == notepad.Window(); }));
  ASSERT_TRUE(m_install->RecordServer(kQxControlServerName, "Tactoria.exe"));
  ASSERT_NE(m_install->StartBroker(), nullptr);
  m_client = std::make_unique<QxReplyClient>("TACTORIATESTCLIENT", "control server test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);
  ASSERT_EQ(m_client->ConnectServer(kQxControlServerName, kWaitMs), kQxServerConnected);

  HANDLE tactoria = QxInstalledPrograms::ServerProcess(kQxControlServerName);
  ASSERT_NE(tactoria, nullptr);
  HWND dialog = QxInstalledPrograms::WindowOf(tactoria, "QX Control Server V 1.0 R 0.1");
  ASSERT_NE(dialog, nullptr);
  // The dialog hides itself by a command it posts to itself while it starts; a message sent to it can be
  // answered before that command comes, so the test waits for the hidden state itself.
  EXPECT_TRUE(QxPumpUntil([&] { return !IsWindowVisible(dialog); }, kWaitMs)) << "the dialog stays visible";
  EXPECT_TRUE(QxInstalledPrograms::WaitUntilIdle(tactoria, dialog, kWaitMs));
  CloseHandle(tactoria);
  EXPECT_EQ(GetForegroundWindow(), notepad.Window());
  EXPECT_EQ(m_client->Ask(kQxControlServerName, QXTOCTRL_SHUTDOWN).GetFunctionID(),
            static_cast<unsigned long>(QXFROMCTRL_SHUTDOWN_NOTICE));
}

TEST_F(TactoriaTest, WithoutTheBrokerItRunsAloneAndASecondCopyEndsAtOnce) {
  HANDLE first = m_install->Start("Tactoria.exe", "NoBroker");
  ASSERT_NE(first, nullptr);
  // Its dialog shows that it holds the one instance; a copy started before that would be the one to stay.
  HWND dialog = QxInstalledPrograms::WindowOf(first, "QX Control Server V 1.0 R 0.1", kWaitMs);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(QxInstalledPrograms::ExitCode(first, 3000), -1) << "it keeps running without a broker";
  HANDLE second = m_install->Start("Tactoria.exe", "nob");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(QxInstalledPrograms::ExitCode(second, kWaitMs), 0);
  // No broker shuts it down: close its dialog as the user would.
  PostMessageA(dialog, WM_COMMAND, 4, 0);
  EXPECT_EQ(QxInstalledPrograms::ExitCode(first, kWaitMs), 0);
}

}  // namespace
