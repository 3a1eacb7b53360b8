// The broker program with a test server and a test client, each its own process, in a folder of
// their own with their own registry root (qxrgroot.ini), as an installation would be, and so in a
// system instance of their own.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "broker/broker_settings.h"
#include "broker/system_broker.h"
#include "broker/tests/programs/test_protocol.h"
#include "platform/telvancore/pipe_path.h"
#include "platform/telvanport.h"
#include "testing/installed_programs.h"

namespace {

constexpr unsigned long kProgramWaitMs = 60000;

class MediastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_install.emplace("broker", std::vector<std::string>{"Mediast.exe", "qxtestserver.exe", "qxtestclient.exe"});
    ASSERT_TRUE(m_install->IsReady()) << m_install->Error();
    ASSERT_TRUE(m_install->RecordServer(kTestServerName, "qxtestserver.exe", kTestServerName));
  }
  void TearDown() override {
    m_install->EndPrograms(10000, true);
    m_install.reset();
  }

  HANDLE Start(const char* program, const std::string& arguments = "") { return m_install->Start(program, arguments); }
  long ExitCode(HANDLE process, unsigned long wait_ms = kProgramWaitMs) {
    return QxInstalledPrograms::ExitCode(process, wait_ms);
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

  // With the watchdog off, a program that is gone can be noticed only through its closed channel.
  static bool SwitchWatchdogOff() {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker;
    return root.OpenSubKey(kQxBrokerKey, broker, 1) && broker.SetValue(kWatchDogPeriodValue, 0ul) != 0;
  }

  std::optional<QxInstalledPrograms> m_install;
};

// A client that keeps the broker's notices, for the tests that take programs away under it.
class NoticeClient : public CQxApplicationClient {
 public:
  using CQxApplicationClient::CQxApplicationClient;
  void OnBrokerNotice(CQxMessage& message) override {
    notices.push_back(message.GetFunctionID());
    if (message.GetFunctionID() == kQxNoticeServerLeft) left.push_back(message.Receiver().GetServerID());
  }
  // Handles messages until the broker's notice id came or wait_ms passed; whether it came.
  bool WaitForNotice(unsigned long id, unsigned long wait_ms) {
    const ULONGLONG deadline = GetTickCount64() + wait_ms;
    for (;;) {
      while (GetNextMessage()) {
      }
      if (std::find(notices.begin(), notices.end(), id) != notices.end()) return true;
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) return false;
      WaitForMessage(static_cast<unsigned long>(deadline - now));
    }
  }
  std::vector<unsigned long> notices;
  std::vector<CQxString> left;
};


// Registration, start on demand, request and reply, the server's end with its last user and the
// broker's end with its last application.
TEST_F(MediastTest, ClientReachesAServerStartedOnDemand) {
  HANDLE broker = m_install->StartBroker();
  ASSERT_NE(broker, nullptr);
  HANDLE client = Start("qxtestclient.exe", std::string("E2EAPP ") + kTestServerName + " 3");
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(ExitCode(client), 0);
  EXPECT_EQ(ExitCode(broker), 0) << "the broker did not end with its last application";
  std::string expected = (QxQuoteArgument(m_install->Path("qxtestserver.exe")) + CQxString(" ") +
                          CQxString(kTestServerName) + CQxString(";")).str();
  EXPECT_EQ(RecordedProcess().str().substr(0, expected.size()), expected);
  EXPECT_NE(RecordedProcessId(), 0u);
}

// A short exchange again and again: the client and the server it started leave while the broker still
// handles their last messages, and the broker ends with the client. Each round's broker must end
// cleanly.
TEST_F(MediastTest, RepeatedShortExchangesEndTheBrokerCleanly) {
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    HANDLE broker = m_install->StartBroker();
    ASSERT_NE(broker, nullptr);
    HANDLE client = Start("qxtestclient.exe", std::string("SHORT ") + kTestServerName + " 1");
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(ExitCode(client), 0);
    ASSERT_EQ(ExitCode(broker), 0) << "the broker did not end cleanly with its last application";
    m_install->EndPrograms(10000, true);
  }
}

unsigned long ThreadCount(HANDLE process) {
  const DWORD id = GetProcessId(process);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  unsigned long count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    count += entry.th32OwnerProcessID == id;
  CloseHandle(snapshot);
  return count;
}

unsigned long ResidentKilobytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  return GetProcessMemoryInfo(process, &counters, sizeof(counters)) ? counters.WorkingSetSize / 1024 : 0;
}

// Registrations from a local program that never opens their channels: the broker holds a bounded
// number of them, a normal client still registers meanwhile, and their threads are given back.
TEST_F(MediastTest, GhostRegistrationsAreBoundedAndGiveTheirThreadsBack) {
  constexpr unsigned long kGhosts = 300;
  constexpr unsigned long kSlack = 4;  // threads the broker may start or end meanwhile
  HANDLE broker = m_install->StartBroker();
  ASSERT_NE(broker, nullptr);
  CQxApplicationClient watcher("GHOSTWATCH", "watch");
  ASSERT_NE(watcher.Register(), 0u);
  Sleep(500);  // the broker's own threads settle after the first client
  const unsigned long idle = ThreadCount(broker), idle_kb = ResidentKilobytes(broker);
  // One connection each, as from many programs: the broker handles them side by side.
  for (unsigned long i = 0; i < kGhosts; ++i) {
    CQxBlockingSender announce(kQxAppRegisterChannel, kQxBrokerChannelCapacity);
    ASSERT_EQ(announce.OpenConnection(2000), QXCOMM_OK);
    CQxMessage registration(256);
    registration.Sender().SetApplicationID(CQxString("GHOST" + std::to_string(i)));
    registration.Receiver().SetApplicationID(kQxBrokerId);
    registration << CQxString("ghost");
    ASSERT_EQ(announce.Send(registration, 10000), QXCOMM_OK);
  }
  // The registration connections' own threads end within the open time-out of a new client's channel.
  Sleep(2 * kQxBrokerOpenTimeoutMs);
  const unsigned long held = ThreadCount(broker), held_kb = ResidentKilobytes(broker);
  HANDLE client = Start("qxtestclient.exe", std::string("GHOSTTIME ") + kTestServerName + " 1");
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(ExitCode(client), 0) << "a normal client could not register while the ghosts were held";

  Sleep(kBrokerChannelWaitMs + 500);  // the ghosts' time-out itself
  CQxApplicationClient late("GHOSTLATE", "late");  // a registration sweeps the timed-out ones
  ASSERT_NE(late.Register(), 0u);
  unsigned long after = ThreadCount(broker);
  for (int i = 0; i < 100 && after > idle + kSlack; ++i, Sleep(100)) after = ThreadCount(broker);
  std::printf("broker threads: idle %lu (%lu KB), with %lu ghosts %lu (%lu KB), after their time-out %lu (%lu KB)\n",
              idle, idle_kb, kGhosts, held, held_kb, after, ResidentKilobytes(broker));
  EXPECT_LE(held, idle + kBrokerUnopenedRegistrationsMax + kSlack);
  EXPECT_LE(after, idle + kSlack);
  late.Unregister();
  watcher.Unregister();
  EXPECT_EQ(ExitCode(broker), 0);
}

// Connections to the registration channel that never send: the broker reads a bounded number of them
// at once and closes idle ones, a normal client still registers, and the threads are given back.
TEST_F(MediastTest, IdleRegistrationConnectionsAreBoundedAndClosed) {
  constexpr unsigned long kIdle = 300;
  constexpr unsigned long kSlack = 8;  // threads the broker may start or end meanwhile (clients, send queues)
  HANDLE broker = m_install->StartBroker();
  ASSERT_NE(broker, nullptr);
  CQxApplicationClient watcher("IDLEWATCH", "watch");
  ASSERT_NE(watcher.Register(), 0u);
  Sleep(500);  // the broker's own threads settle after the first client
  const unsigned long idle = ThreadCount(broker), idle_kb = ResidentKilobytes(broker);
  const std::string path = QxPipePath(kQxAppRegisterChannel);
  std::vector<HANDLE> connections;
  for (unsigned long i = 0; i < kIdle; ++i) {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 200 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
      pipe = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (pipe == INVALID_HANDLE_VALUE) WaitNamedPipeA(path.c_str(), 50);  // the next instance is on its way
    }
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << "connection " << i;
    connections.push_back(pipe);
  }
  const unsigned long held = ThreadCount(broker), held_kb = ResidentKilobytes(broker);
  HANDLE client = Start("qxtestclient.exe", std::string("IDLETIME ") + kTestServerName + " 1");
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(ExitCode(client), 0) << "a normal client could not register while the connections were held";
  unsigned long after = ThreadCount(broker);
  for (int i = 0; i < 200 && after > idle + kSlack; ++i, Sleep(100)) after = ThreadCount(broker);
  std::printf("broker threads: idle %lu (%lu KB), with %lu idle connections %lu (%lu KB), after their time-out %lu "
              "(%lu KB)\n",
              idle, idle_kb, kIdle, held, held_kb, after, ResidentKilobytes(broker));
  EXPECT_LE(held, idle + kBrokerRegisterConnectionsMax + kSlack);
  EXPECT_LE(after, idle + kSlack);
  for (HANDLE pipe : connections) CloseHandle(pipe);
  watcher.Unregister();
  EXPECT_EQ(ExitCode(broker), 0);
}

// A client whose first registration was answered too late for it drops its receiver without having
// opened its channel to the broker and registers again with a new receiver: the broker reaches it on
// the new one, and the client does not take the change for the broker's end.
TEST_F(MediastTest, ClientThatRegistersAgainIsReachedOnItsNewChannel) {
  // Its endpoint answers no pings: the watchdog would drop it on a loaded machine.
  ASSERT_TRUE(SwitchWatchdogOff());
  HANDLE broker = m_install->StartBroker();
  ASSERT_NE(broker, nullptr);
  const CQxString id("AGAIN");
  auto to_broker = [&](unsigned long function_id) {
    CQxMessage message(64);
    message.SetFunctionID(function_id);
    message.Sender().SetApplicationID(id);
    message.Receiver().SetApplicationID(kQxBrokerId);
    return message;
  };
  CQxMessage registration = to_broker(0);
  registration << CQxString("client");
  {
    CQxNonBlockingReceiver first(
        QXCreateCommChannelName(kQxBrokerId, id),
        [](void*, CQxMessage* message) -> unsigned long {
          delete message;
          return 1;
        },
        nullptr, 1, kQxBrokerChannelCapacity);
    CQxBlockingSender announce(kQxAppRegisterChannel, kQxBrokerChannelCapacity);
    ASSERT_EQ(announce.OpenConnection(kProgramWaitMs), QXCOMM_OK);
    ASSERT_EQ(announce.Send(registration, kProgramWaitMs), QXCOMM_OK);
    // Registered once the broker's end of the client's channel is there.
    const std::string channel = QxPipePath(QXCreateCommChannelName(id, kQxBrokerId));
    bool registered = false;
    for (int i = 0; i < 600 && !registered; ++i) {
      registered = WaitNamedPipeA(channel.c_str(), 100) != 0;
      if (!registered) Sleep(100);
    }
    ASSERT_TRUE(registered);
  }
  CQxBrokerEndpoint endpoint;
  ASSERT_EQ(endpoint.Open(id, kQxAppRegisterChannel, registration, kProgramWaitMs), 1u);
  ASSERT_EQ(endpoint.Send(to_broker(kQxRelayToAll)), 1u);
  std::vector<unsigned long> got;
  while (std::find(got.begin(), got.end(), kQxRelayToAll) == got.end() && endpoint.WaitForMessage(kProgramWaitMs))
    got.push_back(endpoint.Take()->GetFunctionID());
  std::string names;
  for (unsigned long message : got) names += std::string(QxBrokerMessageName(message)) + " ";
  EXPECT_EQ(std::count(got.begin(), got.end(), kQxBrokerEnds), 0) << names;
  EXPECT_EQ(std::count(got.begin(), got.end(), kQxRelayToAll), 1) << names;
  endpoint.Send(to_broker(kQxUnregisterApplication));
  EXPECT_EQ(ExitCode(broker), 0);
}

// A killed broker: its client is told at once (its channel closed) and the server it started ends.
TEST_F(MediastTest, KilledBrokerIsNoticedByItsClientsAndServers) {
  ASSERT_TRUE(SwitchWatchdogOff());
  HANDLE broker = m_install->StartBroker();
  ASSERT_NE(broker, nullptr);
  NoticeClient client("KILLEDBROKER", "client");
  ASSERT_NE(client.Register(), 0u);
  ASSERT_EQ(client.ConnectServer(kTestServerName, kProgramWaitMs), kQxServerConnected);
  HANDLE server = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, RecordedProcessId());
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(TerminateProcess(broker, 9));
  ASSERT_EQ(WaitForSingleObject(broker, kProgramWaitMs), WAIT_OBJECT_0);
  EXPECT_TRUE(client.WaitForNotice(kQxBrokerEnds, kProgramWaitMs)) << "the client was not told";
  EXPECT_EQ(ExitCode(server, kProgramWaitMs), 0) << "the server did not end with its broker";
  CloseHandle(server);
}

// A killed server: the broker drops it at once, its client is told, and the next connect starts a new copy.
TEST_F(MediastTest, KilledServerIsDroppedAtOnceAndStartedAgain) {
  ASSERT_TRUE(SwitchWatchdogOff());
  HANDLE broker = m_install->StartBroker();
  ASSERT_NE(broker, nullptr);
  NoticeClient client("KILLEDSERVER", "client");
  ASSERT_NE(client.Register(), 0u);
  ASSERT_EQ(client.ConnectServer(kTestServerName, kProgramWaitMs), kQxServerConnected);
  const unsigned long first = RecordedProcessId();
  HANDLE server = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, first);
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(TerminateProcess(server, 9));
  ASSERT_EQ(WaitForSingleObject(server, kProgramWaitMs), WAIT_OBJECT_0);
  CloseHandle(server);
  ASSERT_TRUE(client.WaitForNotice(kQxNoticeServerLeft, kProgramWaitMs)) << "the client was not told";
  EXPECT_EQ(client.left, std::vector<CQxString>{CQxString(kTestServerName)});
  EXPECT_EQ(client.ConnectServer(kTestServerName, kProgramWaitMs), kQxServerConnected);
  EXPECT_NE(RecordedProcessId(), first) << "no new copy was started";
  client.DisconnectServer(kTestServerName);
  client.Unregister();
  EXPECT_EQ(ExitCode(broker), 0);
}

TEST_F(MediastTest, SecondBrokerEndsAtOnce) {
  HANDLE first = m_install->StartBroker();
  ASSERT_NE(first, nullptr);
  HANDLE second = Start("Mediast.exe");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ExitCode(second), 0);
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  HANDLE client = Start("qxtestclient.exe", std::string("E2EAPP2 ") + kTestServerName + " 1");
  EXPECT_EQ(ExitCode(client), 0);
  EXPECT_EQ(ExitCode(first), 0);
}

// Two installations at once, each in a system instance of its own: both brokers run (a second broker of
// one system ends at once), and each client reaches the server that only its own broker knows.
TEST(MediastSideBySideTest, EachClientReachesOnlyItsOwnBroker) {
  const struct {
    const char* label;
    const char* server;
  } kSystems[] = {{"sidea", "SIDE_A_SERVER"}, {"sideb", "SIDE_B_SERVER"}};
  std::vector<std::unique_ptr<QxInstalledPrograms>> installs;
  std::vector<HANDLE> brokers;
  for (const auto& system : kSystems) {
    SCOPED_TRACE(system.label);
    installs.push_back(std::make_unique<QxInstalledPrograms>(
        system.label, std::vector<std::string>{"Mediast.exe", "qxtestserver.exe", "qxtestclient.exe"}));
    ASSERT_TRUE(installs.back()->IsReady()) << installs.back()->Error();
    ASSERT_TRUE(installs.back()->RecordServer(system.server, "qxtestserver.exe", system.server));
    brokers.push_back(installs.back()->StartBroker());
    ASSERT_NE(brokers.back(), nullptr);
  }
  for (HANDLE broker : brokers) EXPECT_EQ(WaitForSingleObject(broker, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  for (std::size_t i = 0; i < installs.size(); ++i) {
    SCOPED_TRACE(kSystems[i].label);
    HANDLE client = installs[i]->Start("qxtestclient.exe", std::string("SIDEAPP ") + kSystems[i].server + " 2");
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(QxInstalledPrograms::ExitCode(client, kProgramWaitMs), 0);
    EXPECT_EQ(QxInstalledPrograms::ExitCode(brokers[i], kProgramWaitMs), 0);
  }
  while (!installs.empty()) {
    installs.back()->EndPrograms(10000, true);
    installs.pop_back();
  }
}

}  // namespace
