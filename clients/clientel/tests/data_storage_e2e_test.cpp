// The store's users through the client library, end to end: the broker starts the recognition server
// program that hosts the store's server, and the data storage asks it over the client application.
// The installation has a system instance of its own.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "clients/clientel.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/store_error.h"
#include "recognition/store/testing/store_installation_fixture.h"

namespace {

class DataStorageTest : public QxStoreInstallationTest {
 protected:
  DataStorageTest() : QxStoreInstallationTest("clientel", {"Mediast.exe", "Auralith.exe"}) {}
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    ASSERT_TRUE(m_install->RecordServer(kQxPersistentDataServerName, "Auralith.exe"));
  }
};

TEST_F(DataStorageTest, UsersComeFromTheStoresServer) {
  {
    const CQxFileName data(DataFolder());
    CQxPersistentDataManager store(data, data);
    ASSERT_EQ(store.CreateUser(CQxUser("Anna", 1)), 1u);
    ASSERT_EQ(store.CreateUser(CQxUser("Bob", 0)), 1u);
  }
  ASSERT_TRUE(StartBroker());
  CQxApplication application("CLIENTELTEST", 0, QxReplyClient::kWaitMs);
  ASSERT_TRUE(application.RegisterWithBroker());
  CQxDataStorage storage("DataStorage", &application);

  CQxUserList users;
  ASSERT_EQ(storage.GetAvailableUsers(&users), 1u) << "error " << storage.GetLastError();
  EXPECT_EQ(storage.GetLastError(), 0u);
  ASSERT_EQ(users.Length(), 2u);
  EXPECT_GE(users.Find("Anna"), 0);
  EXPECT_GE(users.Find("Bob"), 0);

  CQxUser user("Poison", 7);
  ASSERT_EQ(storage.LoadUser("Bob", &user), 1u);
  EXPECT_EQ(user.GetName(), CQxString("Bob"));
  EXPECT_EQ(user.GetSex(), 0u);
  user = CQxUser("Poison", 7);
  EXPECT_EQ(storage.LoadUser("Nobody", &user), 0u);
  EXPECT_EQ(user.GetName(), CQxString("Poison")) << "a user the store lacks leaves the output alone";
}

TEST_F(DataStorageTest, ASavedUserIsInTheStoreAndANameThatCannotNameAFileIsRefused) {
  ASSERT_TRUE(StartBroker());
  CQxApplication application("CLIENTELTEST", 0, QxReplyClient::kWaitMs);
  ASSERT_TRUE(application.RegisterWithBroker());
  CQxDataStorage storage("DataStorage", &application);

  ASSERT_EQ(storage.SaveUser(CQxUser("Carla", 1)), 1u) << "error " << storage.GetLastError();
  CQxUser user("Poison", 7);
  ASSERT_EQ(storage.LoadUser("Carla", &user), 1u);
  EXPECT_EQ(user.GetSex(), 1u);

  EXPECT_EQ(storage.SaveUser(CQxUser("a\\b", 0)), 0u);
  EXPECT_EQ(storage.GetLastError(), static_cast<unsigned long>(QXSC_NAME_REFUSED));
  EXPECT_EQ(storage.LoadUser("a\\b", &user), 0u);
}

// Clients side by side, each its own application, as many programs would: every list of every turn
// comes, whatever the others do with the store's server meanwhile (starting it, holding its focus,
// leaving it).
TEST_F(DataStorageTest, ClientsSideBySideEachGetTheUsers) {
  {
    const CQxFileName data(DataFolder());
    CQxPersistentDataManager store(data, data);
    ASSERT_EQ(store.CreateUser(CQxUser("Anna", 1)), 1u);
  }
  ASSERT_TRUE(StartBroker());
  // Keeps the server in use while the clients leave it between turns: its program ends with its
  // last user.
  CQxApplication keeper("CLIENTELKEEPER", 0, QxReplyClient::kWaitMs);
  ASSERT_TRUE(keeper.RegisterWithBroker());
  ASSERT_EQ(keeper.ConnectServer(kQxPersistentDataServerName, QxReplyClient::kWaitMs), kQxServerConnected);
  constexpr unsigned long kClients = 16, kTurns = 2;
  std::vector<std::string> failures(kClients);
  std::vector<std::thread> clients;
  for (unsigned long i = 0; i < kClients; ++i) {
    clients.emplace_back([i, &failures] {
      CQxApplication application(CQxString("CLIENTELSIDE" + std::to_string(i)), 0, QxReplyClient::kWaitMs);
      if (!application.RegisterWithBroker()) {
        failures[i] = "not registered";
        return;
      }
      for (unsigned long turn = 0; turn < kTurns && failures[i].empty(); ++turn) {
        CQxDataStorage storage("DataStorage", &application);
        CQxUser user;
        if (!storage.LoadUser("Anna", &user))
          failures[i] = "turn " + std::to_string(turn) + ": error " + std::to_string(storage.GetLastError());
        application.DisconnectServer(kQxPersistentDataServerName);
      }
      application.Unregister();
    });
  }
  for (std::thread& client : clients) client.join();
  for (unsigned long i = 0; i < kClients; ++i) EXPECT_EQ(failures[i], "") << "client " << i;
}

TEST(DataStorageWithoutBrokerTest, AnUnreachableStoreGivesNothing) {
  CQxApplication application("CLIENTELNOBROKER", 0, 200);
  CQxDataStorage storage("DataStorage", &application);
  CQxUserList users;
  users.Insert(CQxUser("Poison", 0));
  EXPECT_EQ(storage.GetAvailableUsers(&users), 0u);
  EXPECT_EQ(storage.GetLastError(), CQxDataStorage::kNoAnswer);
  ASSERT_EQ(users.Length(), 1u);
  EXPECT_EQ(users.Get(0).GetName(), CQxString("Poison"));
}

}  // namespace
