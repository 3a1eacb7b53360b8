// "SRV_ACAD" end to end: the broker starts the recognition server program for it, and this test, as
// the client that holds the server's focus, initialises it for a user stored in the installation's
// store and asks for information, a training without data and the demon. The installation lives in
// a folder of its own with its own registry root and system instance.
#include <gtest/gtest.h>

#include "recognition/acoustic-server/ac_ad_server.h"
#include "recognition/acoustic-server/tests/ac_ad_reply_names.h"
#include "recognition/acoustic-server/wrapped_ac_data_manager.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/testing/store_installation_fixture.h"

namespace {

constexpr unsigned long kWaitMs = QxReplyClient::kWaitMs;

class AcAdServerE2ETest : public QxStoreInstallationTest {
 protected:
  AcAdServerE2ETest() : QxStoreInstallationTest("acad", {"Mediast.exe", "Auralith.exe"}) {}
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    ASSERT_TRUE(m_install->RecordServer(kQxAcAdServerName, "Auralith.exe"));
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), acoustic;
    ASSERT_TRUE(root.OpenSubKey(kQxAcousticAdaptationServerKey, acoustic, 1));
    ASSERT_TRUE(acoustic.SetValue(kQxDataRootValue, m_folder + CQxString("acoustic")));
  }
  CQxMessage Ask(unsigned long id, const std::function<void(CQxMessage&)>& fill = {}) {
    return m_client->Ask(kQxAcAdServerName, id, fill);
  }
  static void AnnaEnglish(CQxMessage& m) { m << CQxUser("Anna", 0) << CQxLanguage("English"); }
};

TEST_F(AcAdServerE2ETest, AClientInitialisesTheServerAndAsksAboutAUser) {
  {
    const CQxFileName data(DataFolder());
    CQxPersistentDataManager store(data, data);
    ASSERT_EQ(store.CreateUser(CQxUser("Anna", 0)), 1u);
  }
  ASSERT_TRUE(StartBroker());
  m_client = std::make_unique<QxReplyClient>("ACADTESTCLIENT", "acoustic adaptation server test");
  ASSERT_EQ(m_client->Register(kWaitMs), 1u);
  ASSERT_EQ(m_client->ConnectServer(kQxAcAdServerName, kWaitMs), kQxServerConnected);
  ASSERT_TRUE(m_client->TakeFocus(kQxAcAdServerName));

  EXPECT_EQ(ReplyId(Ask(QXACAD_INIT, [](CQxMessage& m) { m << CQxString("Anna"); })), QXACAD_INIT_SUCCESSFUL);
  EXPECT_TRUE(CQxFileSystemDirectory(m_folder + CQxString("acoustic\\")).IsOnDisk())
      << "the data directory comes from the registry";
  CQxMessage info = Ask(QXACAD_GET_INFO, AnnaEnglish);
  ASSERT_EQ(ReplyId(info), QXACAD_ON_GET_INFO);
  CQxString user, language;
  CQxAcAdInfo record;
  info >> user >> language >> record;
  EXPECT_EQ(user, CQxString("Anna"));
  EXPECT_EQ(record.GetNewTrainingSize(), 0u);

  CQxMessage training = Ask(QXACAD_START_TRAINING, AnnaEnglish);
  ASSERT_EQ(ReplyId(training), QXACAD_TRAINING_NOT_STARTED);
  unsigned long code = 0;
  training >> code;
  EXPECT_EQ(code, kQxAcNoTrainingData);

  EXPECT_EQ(ReplyId(Ask(QXACAD_START_DEMON)), QXACAD_DEMON_STARTED);
  EXPECT_EQ(ReplyId(Ask(QXACAD_STOP_DEMON)), QXACAD_DEMON_STOPPED);

  m_client->GiveUpFocus(kQxAcAdServerName);
  m_client->DisconnectServer(kQxAcAdServerName);
  m_client->Unregister();
}

}  // namespace
