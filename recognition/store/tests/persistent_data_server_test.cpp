// The persistent data server end to end: the broker program starts the recognition server program,
// which hosts it, on demand, and this test, as the client that holds the server's focus, sends
// requests and reads the replies. The installation lives in a folder of its own with its own registry
// root (qxrgroot.ini). The system's channel names are global: runs under the CTest lock "mediast".
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "broker/broker_settings.h"
#include "recognition/store/persistent_data_requests.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/persistent_data_server.h"

namespace {

constexpr unsigned long kWaitMs = 30000;

class TestClient : public CQxApplicationClient {
 public:
  using CQxApplicationClient::CQxApplicationClient;
  void OnReceived(CQxMessage& message) override { m_replies.push_back(message); }
  void OnBrokerNotice(CQxMessage& message) override {
    if (message.GetFunctionID() == kQxFocusGranted) m_focus = true;
  }
  // Handles what arrives until a reply is there; false after timeout_ms.
  bool WaitForReply(CQxMessage* reply, unsigned long timeout_ms = kWaitMs) {
    for (unsigned long waited = 0; m_replies.empty() && waited < timeout_ms; waited += 50) {
      if (WaitForMessage(50)) GetNextMessage();
    }
    if (m_replies.empty()) return false;
    *reply = m_replies.front();
    m_replies.pop_front();
    reply->Reset();
    return true;
  }
  bool WaitForFocus() {
    for (unsigned long waited = 0; !m_focus && waited < kWaitMs; waited += 50) {
      if (WaitForMessage(50)) GetNextMessage();
    }
    return m_focus;
  }
  std::deque<CQxMessage> m_replies;
  bool m_focus = false;
};

class PersistentDataServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pid = std::to_string(GetCurrentProcessId());
    m_folder = QxGetProgramFolder() + CQxString("e2e-pds-" + pid + "\\");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
    ASSERT_TRUE(CQxFileSystemDirectory(m_folder + CQxString("data")).CreateOnDisk());
    std::vector<CQxString> files = {"Mediast.exe", "Auralith.exe"};
    CQxFileSystemDirectory(QxGetProgramFolder()).Walk(
        [&](const CQxFileName& entry, bool is_folder) {
          CQxString extension = entry.GetExtension();
          if (!is_folder && extension.toLower() == "dll") files.push_back(entry.GetFullName());
        },
        false);
    for (const CQxString& file : files) {
      SCOPED_TRACE(file.str());
      ASSERT_TRUE(CopyFileA((QxGetProgramFolder() + file).GetText(), (m_folder + file).GetText(), FALSE));
    }
    m_root = CQxString("SOFTWARE\\Vandrel\\LumetraBrevoTests\\pds" + pid);
    ASSERT_TRUE(QxWriteFileAtomically(m_folder + CQxString(kQxRegistryRootFile),
                                      "[Registry]\r\nRoot=" + m_root.str() + "\r\n"));
    CQxRegistryKey::SetRootOverride(m_root);
    CQxRegistryKey root(kQxDefaultRegistryRoot, 0), broker, servers, kernel, store;
    ASSERT_TRUE(root.OpenSubKey(kBrokerKey, broker, 1) && broker.OpenSubKey(kServersKey, servers, 1));
    servers.SetValue(kQxPersistentDataServerName, QxQuoteArgument(m_folder + CQxString("Auralith.exe")));
    ASSERT_TRUE(root.OpenSubKey(kQxKernelKey, kernel, 1));
    kernel.SetValue(kQxMessageBoxLogValue, m_folder + CQxString("boxes.log"));
    ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, store, 1));
    store.SetValue(kQxDataRootValue, m_folder + CQxString("data\\"));
  }

  void TearDown() override {
    m_client.reset();
    for (HANDLE process : m_processes) {
      if (WaitForSingleObject(process, kWaitMs) == WAIT_TIMEOUT) {
        ADD_FAILURE() << "a program did not end";
        TerminateProcess(process, 1);
      }
      CloseHandle(process);
    }
    CQxRegistryKey parent("SOFTWARE\\Vandrel\\LumetraBrevoTests", 0);
    std::string path = m_root.str();
    parent.DeleteSubKey(CQxString(path.substr(path.rfind('\\') + 1)));
    CQxRegistryKey::SetRootOverride("");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
  }

  bool StartBroker() {
    CQxString program = m_folder + CQxString("Mediast.exe");
    std::string line = QxQuoteArgument(program).str();
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(program.GetText(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, m_folder.GetText(),
                        &startup, &info))
      return false;
    CloseHandle(info.hThread);
    m_processes.push_back(info.hProcess);
    std::string pipe = std::string("\\\\.\\pipe\\QxTelvan.") + kQxAppRegisterChannel;
    for (int i = 0; i < 2000; ++i) {
      if (WaitNamedPipeA(pipe.c_str(), 10)) return true;
      Sleep(10);
    }
    return false;
  }
  CQxMessage Ask(unsigned long id, const std::function<void(CQxMessage&)>& fill = {}) {
    CQxMessage request;
    request.SetFunctionID(id);
    if (fill) fill(request);
    EXPECT_EQ(m_client->SendRequest(kQxPersistentDataServerName, request), 1u);
    CQxMessage reply;
    reply.SetFunctionID(99);
    EXPECT_TRUE(m_client->WaitForReply(&reply)) << "no reply to " << id;
    return reply;
  }

  CQxString m_folder, m_root;
  std::vector<HANDLE> m_processes;
  std::unique_ptr<TestClient> m_client;
};

TEST_F(PersistentDataServerTest, ClientReachesTheStoreThroughTheBroker) {
  {
    // A context with its own lexicon and models, stored before the server opens the store.
    const CQxFileName data(m_folder + CQxString("data\\"));
    CQxPersistentDataManager store(data, data);
    CQxContext context("News", CQxTopic("Topic"), CQxLanguage("English"));
    ASSERT_EQ(store.CreateContext(CQxTextFormatData(), CQxUserLexicon(), CQxLogLanguageModel(), CQxUserLanguageModel(),
                                  CQxFileName(), context, CQxLanguage("English")),
              1u);
  }
  ASSERT_TRUE(StartBroker());
  m_client = std::make_unique<TestClient>("PDSTESTCLIENT", "persistent data server test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);
  ASSERT_EQ(m_client->ConnectServer(kQxPersistentDataServerName, kWaitMs), kQxServerConnected);
  ASSERT_EQ(m_client->RequestFocus(kQxPersistentDataServerName), 1u);
  ASSERT_TRUE(m_client->WaitForFocus());

  CQxMessage saved = Ask(QXPDS_SAVE_USER, [](CQxMessage& m) { m << CQxUser("Anna", 1); });
  ASSERT_EQ(saved.GetFunctionID(), QXPDR_USER_SAVED);
  CQxString name;
  saved >> name;
  EXPECT_EQ(name, CQxString("Anna"));
  CQxMessage list = Ask(QXPDS_LOAD_USER_NAME_LIST);
  ASSERT_EQ(list.GetFunctionID(), QXPDR_USER_NAME_LIST_LOADED);
  CQxUserList users;
  list >> users;
  ASSERT_EQ(users.Length(), 1u);
  EXPECT_EQ(users.Get(0).GetName(), CQxString("Anna"));
  EXPECT_TRUE(CQxFileSystemFile(CQxFileName(m_folder + CQxString("data\\pfiles.ini"))).IsOnDisk())
      << "the program opened the store at the configured data root";

  CQxMessage cloned = Ask(QXPDS_CLONE_SELECTION, [](CQxMessage& m) {
    m << CQxString("News") << CQxString("News") << CQxString("News") << CQxString("Anna") << CQxString("Copy") << 1ul
      << CQxString("CopyLm") << 2ul << CQxString("s1");
  });
  ASSERT_EQ(cloned.GetFunctionID(), QXPDR_SELECTION_CLONED);
  cloned >> name;
  EXPECT_EQ(name, CQxString("News"));
  CQxMessage contexts_reply = Ask(QXPDS_LOAD_CONTEXT_NAME_LIST);
  ASSERT_EQ(contexts_reply.GetFunctionID(), QXPDR_CONTEXT_NAME_LIST_LOADED);
  CQxContextList contexts;
  contexts_reply >> contexts;
  ASSERT_EQ(contexts.Length(), 1u);
  EXPECT_GE(contexts.Get(0).GetLexiconDataList().Find("Copy"), 0) << "the context lists the user's copy";

  CQxMessage failed = Ask(QXPDS_DELETE_USER, [](CQxMessage& m) { m << CQxUser("Bob", 0); });
  ASSERT_EQ(failed.GetFunctionID(), QXPDR_ERROR);
  unsigned long code = 0;
  failed >> code;
  EXPECT_EQ(code, 7008u);
  CQxMessage malformed = Ask(QXPDS_DELETE_CONTEXT, [](CQxMessage& m) { m << 0x7ffffff0ul; });
  ASSERT_EQ(malformed.GetFunctionID(), QXPDR_ERROR);
  malformed >> code;
  EXPECT_EQ(code, 7086u);

  m_client->GiveUpFocus(kQxPersistentDataServerName);
  m_client->DisconnectServer(kQxPersistentDataServerName);
  m_client->Unregister();
}

}  // namespace
