// Auralith end to end: the broker program starts it on demand for any of its servers, a client (this
// test) talks to the recognizers and the store's server in it, and it ends with its last user or with
// the broker. Also a second copy and a refused registration. The installation lives in a folder of
// its own with its own registry root (qxrgroot.ini) and system instance.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "containers/chunk_value_list.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/store/persistent_data_requests.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/testing/store_installation_fixture.h"

namespace {

constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;

class AuralithTest : public QxStoreInstallationTest {
 protected:
  AuralithTest()
      : QxStoreInstallationTest("auralith", {"Mediast.exe", "Auralith.exe", "qxtestserver.exe",
                                             "qxrecognizerclient.exe"}) {}
  void TearDown() override {
    m_client.reset();
    for (HANDLE process : m_opened) {
      if (WaitForSingleObject(process, kWaitMs) == WAIT_TIMEOUT) ADD_FAILURE() << "a started server did not end";
      CloseHandle(process);
    }
    QxStoreInstallationTest::TearDown();
  }

  // The broker starts Auralith for each of these names.
  void RecordServers(std::initializer_list<const char*> names) {
    for (const char* name : names) ASSERT_TRUE(m_install->RecordServer(name, "Auralith.exe"));
  }
  HANDLE Start(const char* program, const std::string& arguments = "") { return m_install->Start(program, arguments); }
  bool RegisterClient() {
    m_client = std::make_unique<QxReplyClient>("AURALITHTESTCLIENT", "recognition server test");
    return m_client->Register(kWaitMs) == 1;
  }
  // The process the broker started for name, opened to wait on it (the fixture closes it).
  HANDLE StartedProcess(const char* name) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, 0), broker, processes;
    CQxString value;
    if (!root.OpenSubKey(kQxBrokerKey, broker, 0) || !broker.OpenSubKey(kQxBrokerProcessesKey, processes, 0) ||
        !processes.GetValue(name, value))
      return nullptr;
    std::string text = value.str();
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE,
                                 std::stoul(text.substr(text.rfind(';') + 1)));
    if (process) m_opened.push_back(process);
    return process;
  }
  static long ExitCode(HANDLE process) {
    if (WaitForSingleObject(process, kWaitMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return static_cast<long>(code);
  }
  std::string Boxes() {
    std::ifstream in((m_folder + CQxString("boxes.log")).GetText(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::vector<HANDLE> m_opened;  // servers the broker started, opened to wait on them
};

TEST_F(AuralithTest, BrokerStartsItAndAClientTalksToItsServers) {
  RecordServers({kQxDictationRecognizerName, kQxCommandRecognizerName, kQxPersistentDataServerName});
  ASSERT_TRUE(StartBroker());
  ASSERT_TRUE(RegisterClient());
  ASSERT_EQ(m_client->ConnectServer(kQxDictationRecognizerName, kWaitMs), kQxServerConnected);
  HANDLE auralith = StartedProcess(kQxDictationRecognizerName);
  ASSERT_NE(auralith, nullptr);
  ASSERT_EQ(m_client->ConnectServer(kQxCommandRecognizerName, kWaitMs), kQxServerConnected);
  ASSERT_EQ(m_client->ConnectServer(kQxPersistentDataServerName, kWaitMs), kQxServerConnected);
  EXPECT_EQ(StartedProcess(kQxPersistentDataServerName), nullptr) << "the running program already hosts it";

  // The recognizers' managers answer through the protocol: requests without their bodies are
  // refused with the read's code, grammar requests before a preparation with "not prepared".
  ASSERT_TRUE(m_client->TakeFocus(kQxDictationRecognizerName));
  constexpr unsigned long kBodyTooShort = 5101;
  const struct {
    const char* server;
    unsigned long request, reply, code;
    const char* message;
  } kCases[] = {
      {kQxDictationRecognizerName, QXRCG_PREPARE, QXRCG_PREPARE_ERROR, kBodyTooShort, nullptr},
      {kQxDictationRecognizerName, QXRCG_START_AFTER_WORD, QXRCG_START_AFTER_WORD, kBodyTooShort, nullptr},
      {kQxDictationRecognizerName, QXRCG_CONNECT_AUDIO, QXRCG_CONNECT_AUDIO_ERROR, kBodyTooShort, nullptr},
      {kQxDictationRecognizerName, QXRCG_UPDATE_INTERVAL, QXRCG_UPDATE_INTERVAL_ERROR, kBodyTooShort, nullptr},
      {kQxCommandRecognizerName, QXRCG_ADD_GRAMMAR, QXRCG_ADD_GRAMMAR_ERROR, QXRCG_ERR_START_FAILED,
       "NOT INITIALIZED"},
      {kQxCommandRecognizerName, QXRCG_GRAMMAR_COMMANDS, QXRCG_GRAMMAR_COMMANDS_ERROR, QXRCG_ERR_START_FAILED,
       nullptr}};
  bool command_focus = false;
  for (const auto& c : kCases) {
    SCOPED_TRACE(QxRecognizerRequestName(c.request));
    if (c.server == kQxCommandRecognizerName && !command_focus) {
      ASSERT_TRUE(m_client->TakeFocus(kQxCommandRecognizerName));
      command_focus = true;
    }
    CQxMessage reply = m_client->Ask(c.server, c.request);
    EXPECT_EQ(reply.GetFunctionID(), c.reply) << QxRecognizerNoticeName(reply.GetFunctionID());
    unsigned long code = 0;
    reply >> code;
    EXPECT_EQ(code, c.code);
    if (c.reply == QXRCG_ADD_GRAMMAR_ERROR) {
      CQxChunkValueList<CQxString> messages(0, 1);
      reply >> messages;
      ASSERT_EQ(messages.Length(), 1u);
      EXPECT_EQ(messages[0L], CQxString(c.message));
    }
  }

  ASSERT_TRUE(m_client->TakeFocus(kQxPersistentDataServerName));
  CQxMessage users = m_client->Ask(kQxPersistentDataServerName, QXPDS_LOAD_USER_NAME_LIST);
  EXPECT_EQ(users.GetFunctionID(), static_cast<unsigned long>(QXPDR_USER_NAME_LIST_LOADED));
  EXPECT_TRUE(CQxFileSystemFile(CQxFileName(DataFolder() + CQxString("pfiles.ini"))).IsOnDisk())
      << "the store is open at the configured data root";

  // Each server's last user leaves; the last one in use closes the program.
  for (const char* server : {kQxCommandRecognizerName, kQxPersistentDataServerName})
    m_client->DisconnectServer(server);
  Sleep(500);
  EXPECT_EQ(WaitForSingleObject(auralith, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the dictation server is in use";
  m_client->DisconnectServer(kQxDictationRecognizerName);
  EXPECT_EQ(ExitCode(auralith), 0);
  m_client->Unregister();
  EXPECT_EQ(Boxes(), "");
}

// The run command's client, a process of its own: the broker, the program and the client all end.
TEST_F(AuralithTest, DemoClientRuns) {
  RecordServers({kQxDictationRecognizerName, kQxCommandRecognizerName, kQxPersistentDataServerName});
  HANDLE broker = m_install->StartBroker();
  ASSERT_NE(broker, nullptr);
  HANDLE client = Start("qxrecognizerclient.exe");
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(ExitCode(client), 0);
  HANDLE auralith = StartedProcess(kQxDictationRecognizerName);
  ASSERT_NE(auralith, nullptr);
  EXPECT_EQ(ExitCode(auralith), 0);
  EXPECT_EQ(ExitCode(broker), 0) << "the broker ends with its last application";
}

TEST_F(AuralithTest, SecondCopyEndsAndARefusedRegistrationIsShown) {
  ASSERT_TRUE(StartBroker());
  ASSERT_TRUE(RegisterClient());
  // Another program holds the command recognizer's name.
  ASSERT_NE(Start("qxtestserver.exe", kQxCommandRecognizerName), nullptr);
  unsigned long connected = 0;
  for (int i = 0; i < 100 && connected != kQxServerConnected; ++i) {
    connected = m_client->ConnectServer(kQxCommandRecognizerName, 1000);
    if (connected != kQxServerConnected) Sleep(100);
  }
  ASSERT_EQ(connected, kQxServerConnected);

  HANDLE first = Start("Auralith.exe");
  ASSERT_NE(first, nullptr);
  const std::string want = "[Server registration] Failed to register command recognizer server!\r\n";
  for (int i = 0; i < 300 && Boxes().find(want) == std::string::npos; ++i) Sleep(100);
  EXPECT_NE(Boxes().find(want), std::string::npos) << Boxes();

  HANDLE second = Start("Auralith.exe");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ExitCode(second), 0);
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  EXPECT_EQ(m_client->ConnectServer(kQxDictationRecognizerName, kWaitMs), kQxServerConnected)
      << "registered before the refusal";
  EXPECT_NE(m_client->ConnectServer(kQxPersistentDataServerName, 5000), kQxServerConnected)
      << "the servers after the refused one stay unregistered";
  const std::string boxes = Boxes();
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 1) << boxes;

  // The broker ends with its last application; the program ends with the broker.
  m_client->Unregister();
  EXPECT_EQ(ExitCode(first), 0);
}

}  // namespace
