// The program's server tables: registration in order with the failure box, unregistration,
// the fixed notification order, and the life cycle that closes the program.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "recognition/server/server_table.h"

namespace {

// A hosted server that records every call in a journal shared by all of them.
class RecordingHosted : public CQxHostedServer {
 public:
  // The index is both the server's slot in the table and the number in its journal entries. The
  // journal is borrowed from the fixture, so the order of calls across different servers can be
  // compared in one list.
  RecordingHosted(unsigned long index, std::vector<std::string>* journal) : m_index(index), m_journal(journal) {}
  unsigned long Register() override { return Note("register", m_register_result); }
  unsigned long Unregister() override { return Note("unregister", m_unregister_result); }
  // The entry is written before the throw, so a pass cut short by an exception still shows which
  // server it reached last.
  unsigned long TakeNextBrokerMessage() override {
    Note("serve", 1);
    if (m_throws) throw CQxWarningException(7, "TakeNextBrokerMessage", "RecordingHosted", "", "");
    return 1;
  }
  // Logs the call and hands back the given result, so an override can do both in one expression:
  // on server 4, Note("register", 0) appends "register 4" and returns 0, a refusal.
  unsigned long Note(const char* what, unsigned long result) {
    m_journal->push_back(std::string(what) + " " + std::to_string(m_index));
    return result;
  }
  unsigned long m_index;
  std::vector<std::string>* m_journal;
  unsigned long m_register_result = 1, m_unregister_result = 1;
  bool m_throws = false;
};

class ServerTableTest : public ::testing::Test {
 protected:
  // m_hosted owns the servers and m_servers only points at them. Each one is allocated separately,
  // so the pointers stay valid while the vector grows.
  void SetUp() override {
    for (unsigned long i = 0; i < kQxHostedServerCount; ++i) {
      m_hosted.emplace_back(std::make_unique<RecordingHosted>(i, &m_journal));
      m_servers[i] = m_hosted.back().get();
    }
    // Stands in for the real message box, which would wait for a user, and keeps "caption: text"
    // for the tests to compare.
    QxSetMessageBoxHook([this](const char* text, const char* caption, unsigned int type) {
      m_boxes.push_back(std::string(caption) + ": " + text);
      return IDOK;
    });
  }
  // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { QxSetMessageBoxHook({}); }
  // Builds the journal expected for one kind of call: Calls("serve", {2, 0}) gives "serve 2",
  // "serve 0".
  std::vector<std::string> Calls(const char* what, std::initializer_list<unsigned long> indexes) {
    std::vector<std::string> calls;
    for (unsigned long i : indexes) calls.push_back(std::string(what) + " " + std::to_string(i));
    return calls;
  }

  std::vector<std::string> m_journal, m_boxes;
  std::vector<std::unique_ptr<RecordingHosted>> m_hosted;
  CQxHostedServers m_servers{};
};

TEST_F(ServerTableTest, RegistrationStopsAtTheFirstRefusalAndNamesIt) {
  const struct {
    unsigned long refusing;
    const char* box;
  } kCases[] = {
      {0, "Server registration: Failed to register dictation recognizer server!"},
      {1, "Server registration: Failed to register command recognizer server!"},
      {2, "Server registration: Failed to register persistent data server!"},
      {3, "Server registration: Failed to register acoustical adaptation server!"},
      {4, "Server registration: Failed to register short term adaptation server!"},
      {5, "Server registration: Failed to register long term adaptation server!"},
      {6, "Server registration: Failed to register phonetic transcription server!"},
      {7, "Server registration: Failed to register performance analyser server!"},
      {8, "Server registration: Failed to register alternatives server!"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.refusing);
    m_journal.clear();
    m_boxes.clear();
    // The servers are reused from case to case, so every result is set again; otherwise the
    // refusing server of the previous case would still refuse and stop the registration too early.
    for (auto& hosted : m_hosted) hosted->m_register_result = hosted->m_index == c.refusing ? 0 : 1;
    EXPECT_EQ(QxRegisterServers(m_servers, nullptr), c.refusing);
    EXPECT_EQ(m_boxes, std::vector<std::string>{c.box});
    // The refusing server is asked too, hence the + 1: with refusing 3 the journal holds "register
    // 0" to "register 3", four entries.
    ASSERT_EQ(m_journal.size(), c.refusing + 1) << "the servers after it stay unregistered";
    EXPECT_EQ(m_journal.back(), "register " + std::to_string(c.refusing));
  }
}

TEST_F(ServerTableTest, UnbuiltServersAreSkippedEverywhere) {
  for (unsigned long i : {3ul, 4ul, 5ul, 6ul, 7ul, 8ul}) m_servers[i] = nullptr;
  // The full count means that no server refused, not how many registered: only three slots are
  // filled here. A refusal would return the refusing index instead, which is always below the
  // count.
  EXPECT_EQ(QxRegisterServers(m_servers, nullptr), kQxHostedServerCount);
  EXPECT_TRUE(m_boxes.empty());
  QxServeBrokerNotification(m_servers);
  QxUnregisterServers(m_servers);
  std::vector<std::string> want = Calls("register", {0, 1, 2});
  // Serving has an order of its own, with slot 2 ahead of 0 and 1, while registration and
  // unregistration follow the slots.
  for (const std::string& s : Calls("serve", {2, 0, 1})) want.push_back(s);
  for (const std::string& s : Calls("unregister", {0, 1, 2})) want.push_back(s);
  EXPECT_EQ(m_journal, want);
}

TEST_F(ServerTableTest, OneNotificationServesEachServerOnceInTheFixedOrder) {
  QxServeBrokerNotification(m_servers);
  EXPECT_EQ(m_journal, Calls("serve", {2, 0, 1, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ServerTableTest, AKernelExceptionEndsThePass) {
  m_hosted[1]->m_throws = true;  // the command recognizer, third in the order
  // Replaces the hook from SetUp and keeps only the caption, because this test counts the boxes
  // and does not check their text.
  QxSetMessageBoxHook([this](const char* text, const char* caption, unsigned int) {
    m_boxes.push_back(caption);
    return IDOK;
  });
  QxServeBrokerNotification(m_servers);
  // Slot 1 is journaled because it logs before it throws; slots 3 to 8 would have followed it and
  // are not served in this pass.
  EXPECT_EQ(m_journal, Calls("serve", {2, 0, 1}));
  EXPECT_EQ(m_boxes.size(), 1u) << "reported through Handle";
}

TEST_F(ServerTableTest, UnregistrationStopsSilentlyAtTheFirstFailure) {
  // A result of 0 is a failure. Server 2 still appears in the journal, but servers 3 to 8 are not
  // asked to unregister, and unlike a refused registration this shows no box.
  m_hosted[2]->m_unregister_result = 0;
  QxUnregisterServers(m_servers);
  EXPECT_EQ(m_journal, Calls("unregister", {0, 1, 2}));
  EXPECT_TRUE(m_boxes.empty());
}

class LifeCycleTest : public ::testing::Test {
 protected:
  unsigned long m_closes = 0;
  // The callback takes the place of closing the program, so m_closes tells how often the life
  // cycle asked for that.
  CQxServerLifeCycle m_life{[this] { ++m_closes; }};
};

TEST_F(LifeCycleTest, ShutdownOfAnUnusedServerOnlyMarksItDown) {
  m_life.MarkInUse(QXHOSTED_PERSISTENT_DATA);
  m_life.OnShutdownServer(QXHOSTED_DICTATION);
  EXPECT_EQ(m_closes, 0u);
  EXPECT_EQ(m_life.IsDown(QXHOSTED_DICTATION), 1u);
  m_life.OnShutdownServer(QXHOSTED_PERSISTENT_DATA);
  EXPECT_EQ(m_closes, 1u) << "the last one in use closes the program";
}

TEST_F(LifeCycleTest, ClosesOnceWhenAllAreDownAndOnBrokerShutdown) {
  for (unsigned long i = 0; i < kQxHostedServerCount; ++i) {
    // No server was marked in use, so the others already count as down before the first shutdown.
    // Closing is therefore possible from the first call on, yet all the shutdowns and broker
    // notices together may ask for it only once.
    EXPECT_EQ(m_life.AreOtherServersDown(i), 1u);
    m_life.OnShutdownServer(i);
  }
  for (unsigned long i = 0; i < kQxHostedServerCount; ++i) m_life.OnSystemBrokerShutDown();
  EXPECT_EQ(m_closes, 1u);
}

TEST_F(LifeCycleTest, UseMarksAServerInUseAgain) {
  m_life.MarkInUse(QXHOSTED_COMMAND);
  m_life.MarkInUse(QXHOSTED_DICTATION);
  m_life.OnShutdownServer(QXHOSTED_COMMAND);
  EXPECT_EQ(m_life.IsDown(QXHOSTED_COMMAND), 1u);
  m_life.MarkInUse(QXHOSTED_COMMAND);
  EXPECT_EQ(m_life.IsDown(QXHOSTED_COMMAND), 0u);
  // The command server is in use again, so it alone keeps the answer at 0 for the dictation
  // server.
  EXPECT_EQ(m_life.AreOtherServersDown(QXHOSTED_DICTATION), 0u);
  // Marks every server down without asking for the close, as the count of 0 below confirms.
  m_life.SetAllDown();
  EXPECT_EQ(m_life.AreOtherServersDown(QXHOSTED_DICTATION), 1u);
  EXPECT_EQ(m_closes, 0u);
}

}  // namespace
