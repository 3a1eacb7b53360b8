// The data storage against a fake broker on the system's application registration channel (hence the
// CTest lock "mediast"): the broker connects the store's server but never grants its focus.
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

}  // namespace
