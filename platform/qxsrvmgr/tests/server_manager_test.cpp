// The server-manager library as the broker uses it, loaded by path: CleanupBrevoServers ends the
// recorded servers that still run their recorded program and spares every other process;
// CleanupBroker ends the other processes of the caller's own program file. The processes are
// copies of a waiting program in the test's own folder, so parallel tests never see each other's.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "platform/basalk.h"
#include "platform/basalk/testing/kernel_fixture.h"
#include "platform/telvancore/broker_registry.h"

namespace {

constexpr DWORD kWaitMs = 10000;  // generous bound; never reached when the tests pass
constexpr DWORD kEndedByLibrary = 1;  // the exit code the library ends a process with
constexpr DWORD kEndedNormally = 0;

// One started copy of the waiting program, asked to quit (and waited for) when it goes.
class WaitingProcess {
 public:
  // Starts program with "wait name" and waits until it is ready.
  WaitingProcess(const CQxString& program, const std::string& name) : m_name(name) {
    m_ready = CreateEventA(nullptr, TRUE, FALSE, (name + ".ready").c_str());
    m_quit = CreateEventA(nullptr, TRUE, FALSE, (name + ".quit").c_str());
    std::string line = QxQuoteArgument(program).str() + " wait " + name;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(program.GetText(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
      return;
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_id = info.dwProcessId;
    HANDLE either[2] = {m_ready, m_process};
    m_started = WaitForMultipleObjects(2, either, FALSE, kWaitMs) == WAIT_OBJECT_0;
  }
  ~WaitingProcess() {
    Finish();
    for (HANDLE h : {m_process, m_ready, m_quit})
      if (h) CloseHandle(h);
  }
  WaitingProcess(const WaitingProcess&) = delete;
  WaitingProcess& operator=(const WaitingProcess&) = delete;

  bool Started() const { return m_started; }
  unsigned long Id() const { return m_id; }
  bool Running() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }
  // Waits for the process to end by itself; its exit code, or STILL_ACTIVE.
  DWORD ExitCode(DWORD wait_ms) const {
    DWORD code = STILL_ACTIVE;
    if (m_process && WaitForSingleObject(m_process, wait_ms) == WAIT_OBJECT_0) GetExitCodeProcess(m_process, &code);
    return code;
  }
  // Asks it to quit; its exit code, or STILL_ACTIVE when it does not end in time.
  DWORD Finish() {
    if (m_quit) SetEvent(m_quit);
    return ExitCode(kWaitMs);
  }

 private:
  std::string m_name;
  HANDLE m_ready = nullptr, m_quit = nullptr, m_process = nullptr;
  unsigned long m_id = 0;
  bool m_started = false;
};

class ServerManagerTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    m_library = std::make_unique<CQxWindowsDLL>(QxGetProgramFolder() + CQxString("QxSrvMNT.dll"));
    ASSERT_TRUE(m_library->IsLoaded());
    m_cleanup_servers = reinterpret_cast<void (*)()>(m_library->GetFuncAddress("CleanupBrevoServers"));
    ASSERT_NE(m_cleanup_servers, nullptr);
  }

  // A copy of the waiting program in the test's folder.
  CQxString Copy(const char* file_name) {
    CQxString program = QxGetProgramFolder() + CQxString("qxsrvmgr_waiting_program.exe");
    CQxString copy = Path(file_name);
    EXPECT_TRUE(CopyFileA(program.GetText(), copy.GetText(), TRUE)) << copy.GetText();
    return copy;
  }
  // Kernel-object names no other test uses.
  std::string UniqueName() {
    return "qxsrvmgr-test." + std::to_string(QxGetCurrentProcessId()) + "." +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." + std::to_string(++m_names);
  }
  // A value under "Broker\Processes", as the broker records the servers it started.
  void Record(const char* name, const std::string& record) {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker, processes;
    ASSERT_TRUE(root.OpenSubKey(kQxBrokerKey, broker, 1) && broker.OpenSubKey(kQxBrokerProcessesKey, processes, 1));
    ASSERT_TRUE(processes.SetValue(name, CQxString(record)));
  }
  static std::string Quoted(const CQxString& program) { return QxQuoteArgument(program).str(); }

  std::unique_ptr<CQxWindowsDLL> m_library;
  void (*m_cleanup_servers)() = nullptr;
  int m_names = 0;
};

TEST_F(ServerManagerTest, EndsRecordedServersThatStillRunTheirProgram) {
  CQxString recorded_program = Copy("recorded server.exe");  // a blank: recorded quoted
  const std::string quit_name = UniqueName();
  WaitingProcess server(recorded_program, quit_name);
  // A bare program name is looked up in the programs' folder.
  const std::string bare_name = UniqueName();
  WaitingProcess bare(QxGetProgramFolder() + CQxString("qxsrvmgr_waiting_program.exe"), bare_name);
  // The process id of a recorded server that has gone now belongs to another program.
  WaitingProcess other(Copy("other program.exe"), UniqueName());
  ASSERT_TRUE(server.Started() && bare.Started() && other.Started());
  Record("SERVER", Quoted(recorded_program) + " wait " + quit_name + ";" + std::to_string(server.Id()));
  Record("BARE", "qxsrvmgr_waiting_program.exe wait " + bare_name + ";" + std::to_string(bare.Id()));
  Record("GONE", Quoted(recorded_program) + " wait gone;" + std::to_string(other.Id()));

  m_cleanup_servers();

  EXPECT_EQ(server.ExitCode(kWaitMs), kEndedByLibrary);
  EXPECT_EQ(bare.ExitCode(kWaitMs), kEndedByLibrary);
  EXPECT_TRUE(other.Running()) << "a process of another program was ended";
  EXPECT_EQ(other.Finish(), kEndedNormally);
}

TEST_F(ServerManagerTest, SparesEverythingAMalformedOrForeignRecordNames) {
  CQxString target_program = Copy("target.exe");
  WaitingProcess target(target_program, UniqueName());
  ASSERT_TRUE(target.Started());
  m_cleanup_servers();  // nothing recorded yet, not even the key
  const std::string program = Quoted(target_program), id = std::to_string(target.Id());
  char own_program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, own_program, MAX_PATH);
  const struct {
    const char* name;
    std::string record;
  } kRecords[] = {
      {"no separator", program + " " + id},
      {"no id", program + ";"},
      {"plus sign", program + ";+" + id},
      {"minus sign", program + ";-" + id},
      {"trailing blank", program + ";" + id + " "},
      {"id beyond 32 bits", program + ";" + std::to_string(target.Id() + 0x100000000ull)},
      {"no program", ";" + id},
      {"relative folder", "sub\\target.exe;" + id},
      {"the caller itself", Quoted(CQxString(own_program)) + ";" + std::to_string(QxGetCurrentProcessId())},
  };
  for (const auto& row : kRecords) Record(row.name, row.record);
  {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker, processes;
    ASSERT_TRUE(root.OpenSubKey(kQxBrokerKey, broker, 0) && broker.OpenSubKey(kQxBrokerProcessesKey, processes, 0));
    ASSERT_TRUE(processes.SetValue("number", target.Id()));  // not a string: not a record
  }

  m_cleanup_servers();

  EXPECT_TRUE(target.Running()) << "a malformed record ended the process it mangles";
  EXPECT_EQ(target.Finish(), kEndedNormally);
}

TEST_F(ServerManagerTest, CleanupBrokerEndsOtherProcessesOfTheCallersProgram) {
  CQxString broker_program = Copy("broker.exe");
  WaitingProcess old_broker(broker_program, UniqueName());
  WaitingProcess other(Copy("other.exe"), UniqueName());
  ASSERT_TRUE(old_broker.Started() && other.Started());

  // A new broker, started from the same program file, cleans up before it starts.
  std::string line = Quoted(broker_program) + " cleanup-broker " +
                     Quoted(QxGetProgramFolder() + CQxString("QxSrvMNT.dll"));
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessA(broker_program.GetText(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &info));
  CloseHandle(info.hThread);
  DWORD new_broker_code = STILL_ACTIVE;
  if (WaitForSingleObject(info.hProcess, kWaitMs) == WAIT_OBJECT_0) GetExitCodeProcess(info.hProcess, &new_broker_code);
  CloseHandle(info.hProcess);

  EXPECT_EQ(new_broker_code, kEndedNormally) << "the caller must survive its own clean-up";
  EXPECT_EQ(old_broker.ExitCode(kWaitMs), kEndedByLibrary);
  EXPECT_TRUE(other.Running()) << "a process of another program was ended";
  EXPECT_EQ(other.Finish(), kEndedNormally);
}

}  // namespace
