// The store's users through the client library, end to end: the broker starts the recognition server
// program that hosts the store's server, and the data storage asks it over the client application.
// The system's channel names are global: runs under the CTest lock "mediast".
#include <gtest/gtest.h>

#include "platform/clientel.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/tests/store_installation_fixture.h"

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
