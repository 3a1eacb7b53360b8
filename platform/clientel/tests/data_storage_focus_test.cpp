// The client application and its data storage against a fake broker on the system's application
// registration channel (hence the CTest lock "mediast").
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/clientel.h"
#include "platform/telvanport/tests/fake_broker.h"
#include "recognition/store/persistent_data_server.h"

namespace {

// A question whose focus does not come fails; the next one asks for the focus again but does not
// connect a second time, since the broker would count the application as two users of the server.
TEST(DataStorageFocusTest, QuestionsWithoutTheFocusConnectOnce) {
  FakeBroker broker(kQxAppRegisterChannel);
  ASSERT_TRUE(broker.IsAlive()) << "another broker holds the registration channel";
  const CQxString id("CLIENTELNOFOCUS");
  broker.on_message = [&](const CQxString& from, const CQxMessage& message) {
    if (message.GetFunctionID() != kQxConnectServer) return;
    CQxMessage connected(0);
    connected.SetFunctionID(kQxServerConnected);
    connected.Receiver().SetServerID(kQxPersistentDataServerName);
    broker.SendTo(from, connected);
  };
  CQxApplication application(id, 0, 300);
  ASSERT_TRUE(application.RegisterWithBroker());
  CQxDataStorage storage("DataStorage", &application);
  CQxUserList users;
  for (int question = 0; question < 2; ++question) {
    SCOPED_TRACE(question);
    EXPECT_EQ(storage.GetAvailableUsers(&users), 0u);
    EXPECT_EQ(storage.GetLastError(), CQxDataStorage::kNoAnswer);
  }
  const std::vector<unsigned long> ids = broker.FunctionIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kQxConnectServer), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kQxRequestFocus), 2);
}

// The broker's notice that an earlier copy of the server left comes before its answer to the connect:
// it is not taken for the connected server leaving, which would connect a second time.
TEST(ApplicationFocusTest, NoticeOfAnEarlierCopyLeavingDoesNotCountAgainstTheConnectedOne) {
  FakeBroker broker(kQxAppRegisterChannel);
  ASSERT_TRUE(broker.IsAlive()) << "another broker holds the registration channel";
  auto from_broker = [](unsigned long id) {
    CQxMessage message(0);
    message.SetFunctionID(id);
    message.Receiver().SetServerID(kQxPersistentDataServerName);
    return message;
  };
  broker.on_message = [&](const CQxString& from, const CQxMessage& message) {
    if (message.GetFunctionID() == kQxConnectServer) {
      broker.SendTo(from, from_broker(kQxNoticeServerLeft));
      broker.SendTo(from, from_broker(kQxServerConnected));
    } else if (message.GetFunctionID() == kQxRequestFocus) {
      broker.SendTo(from, from_broker(kQxFocusGranted));
    }
  };
  CQxApplication application("CLIENTELEARLIER", 0, 5000);
  ASSERT_TRUE(application.RegisterWithBroker());
  EXPECT_TRUE(application.Open(kQxPersistentDataServerName));
  const std::vector<unsigned long> ids = broker.FunctionIds();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kQxConnectServer), 1);
}

}  // namespace
