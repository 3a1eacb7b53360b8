// The client application against the broker and the recognition server program, each its own
// process, in an installation with a system instance of its own.
#include <gtest/gtest.h>

#include "clients/clientel.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/testing/store_installation_fixture.h"

namespace {

class ApplicationServersTest : public QxStoreInstallationTest {
 protected:
  ApplicationServersTest() : QxStoreInstallationTest("clientelapp", {"Mediast.exe", "Auralith.exe"}) {}
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    for (const char* name : {kQxPersistentDataServerName, kQxDictationRecognizerName})
      ASSERT_TRUE(m_install->RecordServer(name, "Auralith.exe"));
  }
};

// The client leaves the program's last server in use, so the program closes, and at once turns to
// another of its servers: the recognizer directly, then the store through the data storage. The
// closing program has left the broker or leaves it before the grant, and the broker starts a new copy,
// which waits for the closing one to end. The client gets its turn every time, never an answer that
// does not come.
TEST_F(ApplicationServersTest, ClientArrivingWhileTheProgramClosesGetsItsTurn) {
  constexpr int kRounds = 3;
  ASSERT_TRUE(StartBroker());
  CQxApplication client("CLIENTELCLOSING", 0, QxReplyClient::kWaitMs);
  ASSERT_TRUE(client.RegisterWithBroker());
  ASSERT_TRUE(client.Connect(kQxPersistentDataServerName));
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    client.DisconnectServer(kQxPersistentDataServerName);
    EXPECT_TRUE(client.Open(kQxDictationRecognizerName));
    client.GiveUpFocus(kQxDictationRecognizerName);
    client.DisconnectServer(kQxDictationRecognizerName);
    CQxDataStorage storage("DataStorage", &client);
    CQxUserList users;
    EXPECT_EQ(storage.GetAvailableUsers(&users), 1u) << "error " << storage.GetLastError();
  }
  client.Unregister();
}

}  // namespace
