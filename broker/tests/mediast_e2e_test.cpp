// The broker program with a test server and a test client, each its own process, in a folder of
// their own with their own registry root (qxrgroot.ini), as an installation would be. The system's
// named objects are global: runs under the CTest lock "mediast".
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "broker/broker_settings.h"
#include "broker/tests/programs/test_protocol.h"
#include "platform/telvanport.h"

namespace {

constexpr unsigned long kProgramWaitMs = 60000;
const char* const kInstalledFiles[] = {"Mediast.exe",        "qxtestserver.exe",   "qxtestclient.exe",
                                       "basalk.dll",         "telvancore.dll",     "telvanport.dll",
                                       "qxmfc.dll",          "QxSrvMNT.dll",       "libstdc++-6.dll",
                                       "libgcc_s_seh-1.dll", "libwinpthread-1.dll"};

class MediastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pid = std::to_string(GetCurrentProcessId());
    m_folder = QxGetProgramFolder() + CQxString("e2e-broker-" + pid + "\\");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
    ASSERT_TRUE(CQxFileSystemDirectory(m_folder).CreateOnDisk());
    for (const char* file : kInstalledFiles) {
      SCOPED_TRACE(file);
      ASSERT_TRUE(CopyFileA((QxGetProgramFolder() + CQxString(file)).GetText(), (m_folder + CQxString(file)).GetText(),
                            FALSE));
    }
    m_root = CQxString("SOFTWARE\\Vandrel\\LumetraBrevoTests\\e2e" + pid);
    ASSERT_TRUE(QxWriteFileAtomically(m_folder + CQxString(kQxRegistryRootFile),
                                      "[Registry]\r\nRoot=" + m_root.str() + "\r\n"));
    CQxRegistryKey::SetRootOverride(m_root);
    CQxRegistryKey root(kQxDefaultRegistryRoot, 0), broker, servers, kernel;
    ASSERT_TRUE(root.OpenSubKey(kQxBrokerKey, broker, 1) && broker.OpenSubKey(kQxBrokerServersKey, servers, 1));
    servers.SetValue(kTestServerName, QxQuoteArgument(m_folder + CQxString("qxtestserver.exe")) +
                                          CQxString(" ") + CQxString(kTestServerName));
    ASSERT_TRUE(root.OpenSubKey(kQxKernelKey, kernel, 1));
    kernel.SetValue(kQxMessageBoxLogValue, m_folder + CQxString("boxes.log"));
  }

  void TearDown() override {
    for (HANDLE process : m_processes) {
      if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 1);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
    EndRecordedServer();
    CQxRegistryKey parent("SOFTWARE\\Vandrel\\LumetraBrevoTests", 0);
    std::string path = m_root.str();
    parent.DeleteSubKey(CQxString(path.substr(path.rfind('\\') + 1)));
    CQxRegistryKey::SetRootOverride("");
    CQxFileSystemDirectory(m_folder).DeleteFromDisk();
  }

  HANDLE Start(const char* program, const std::string& arguments = "") {
    std::string line = QxQuoteArgument(m_folder + CQxString(program)).str();
    if (!arguments.empty()) line += " " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA((m_folder + CQxString(program)).GetText(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        m_folder.GetText(), &startup, &info))
      return nullptr;
    CloseHandle(info.hThread);
    m_processes.push_back(info.hProcess);
    return info.hProcess;
  }
  // The exit code, or -1 when the process did not end in time.
  long ExitCode(HANDLE process, unsigned long wait_ms = kProgramWaitMs) {
    if (WaitForSingleObject(process, wait_ms) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return static_cast<long>(code);
  }
  // Waits until the broker takes registrations.
  bool WaitForBroker() {
    std::string pipe = std::string("\\\\.\\pipe\\QxTelvan.") + kQxAppRegisterChannel;
    for (int i = 0; i < 2000; ++i) {
      if (WaitNamedPipeA(pipe.c_str(), 10)) return true;
      if (GetLastError() == ERROR_FILE_NOT_FOUND) Sleep(10);
    }
    return false;
  }
  CQxString RecordedProcess() {
    CQxRegistryKey root(kQxDefaultRegistryRoot, 0), broker, processes;
    CQxString value;
    if (root.OpenSubKey(kQxBrokerKey, broker, 0) && broker.OpenSubKey(kQxBrokerProcessesKey, processes, 0))
      processes.GetValue(kTestServerName, value);
    return value;
  }
  unsigned long RecordedProcessId() {
    std::string value = RecordedProcess().str();
    std::size_t cut = value.rfind(';');
    return cut == std::string::npos ? 0 : std::stoul(value.substr(cut + 1));
  }
  void EndRecordedServer() {
    HANDLE server = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, RecordedProcessId());
    if (!server) return;
    if (WaitForSingleObject(server, 10000) == WAIT_TIMEOUT) {
      ADD_FAILURE() << "the test server did not end";
      TerminateProcess(server, 1);
    }
    CloseHandle(server);
  }

  CQxString m_folder, m_root;
  std::vector<HANDLE> m_processes;
};

// Registration, start on demand, request and reply, the server's end with its last user and the
// broker's end with its last application.
TEST_F(MediastTest, ClientReachesAServerStartedOnDemand) {
  HANDLE broker = Start("Mediast.exe");
  ASSERT_NE(broker, nullptr);
  ASSERT_TRUE(WaitForBroker());
  HANDLE client = Start("qxtestclient.exe", std::string("E2EAPP ") + kTestServerName + " 3");
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(ExitCode(client), 0);
  EXPECT_EQ(ExitCode(broker), 0) << "the broker did not end with its last application";
  std::string expected = (QxQuoteArgument(m_folder + CQxString("qxtestserver.exe")) + CQxString(" ") +
                          CQxString(kTestServerName) + CQxString(";")).str();
  EXPECT_EQ(RecordedProcess().str().substr(0, expected.size()), expected);
  EXPECT_NE(RecordedProcessId(), 0u);
}

TEST_F(MediastTest, SecondBrokerEndsAtOnce) {
  HANDLE first = Start("Mediast.exe");
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(WaitForBroker());
  HANDLE second = Start("Mediast.exe");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ExitCode(second), 0);
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  HANDLE client = Start("qxtestclient.exe", std::string("E2EAPP2 ") + kTestServerName + " 1");
  EXPECT_EQ(ExitCode(client), 0);
  EXPECT_EQ(ExitCode(first), 0);
}

}  // namespace
