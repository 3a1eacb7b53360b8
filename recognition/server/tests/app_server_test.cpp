// The application-level server: every event of the broker marks the server in use before the server
// class handles it; the last user's leaving reaches the server class (it lets go of its client) and then
// the program's life cycle, the broker's end only the life cycle.
#include <gtest/gtest.h>

#include "recognition/server/hosted_server.h"

namespace {

class JournalServer : public CQxServerImpl {
 public:
  explicit JournalServer(int* handled) : CQxServerImpl("JOURNALSERVER", 0), m_handled(handled) {}
  void OnReceived(CQxTelvanAddress&, CQxMessage&) override { ++*m_handled; }
  void OnFocusChangeRequired(CQxMessage&) override { ++*m_handled; }
  void OnShutdownServer() override { ++shutdowns; }
  void OnSystemBrokerShutDown() override { ADD_FAILURE() << "the server class's own broker handler ran"; }
  int* m_handled;
  int shutdowns = 0;
};

TEST(AppServer, EventsMarkInUseAndShutdownGoesToTheLifeCycle) {
  int closes = 0, handled = 0;
  CQxServerLifeCycle life([&] { ++closes; });
  CQxAppServer<JournalServer> server(&life, 4, &handled);
  CQxTelvanAddress sender;
  CQxMessage message;
  const struct {
    const char* name;
    std::function<void()> event;
    int handled_after;
  } kEvents[] = {
      {"request", [&] { server.OnReceived(sender, message); }, 1},
      {"focus change", [&] { server.OnFocusChangeRequired(message); }, 2},
      {"first user", [&] { server.OnServerStarted(); }, 2},
  };
  for (const auto& e : kEvents) {
    SCOPED_TRACE(e.name);
    life.SetAllDown();
    e.event();
    EXPECT_EQ(life.IsDown(4), 0u);
    EXPECT_EQ(handled, e.handled_after);
  }
  life.MarkInUse(2);
  server.OnShutdownServer();
  EXPECT_EQ(server.shutdowns, 1);
  EXPECT_EQ(life.IsDown(4), 1u);
  EXPECT_EQ(closes, 0);
  server.OnSystemBrokerShutDown();
  server.OnSystemBrokerShutDown();
  EXPECT_EQ(closes, 1);
}

}  // namespace
