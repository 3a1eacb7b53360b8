// The client application and its data storage against a fake broker on the system's application
// registration channel of the test's own system instance.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "clients/clientel.h"
#include "platform/telvanport/testing/fake_broker.h"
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
  // The wait covers the connection's answer on a loaded machine too: a question fails at the focus that
  // never comes, not at the connect.
  CQxApplication application(id, 0, 3000);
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

// The store's program closes (or is ended) after it granted the focus and before it answered: the
// broker tells the client that the server left. A question goes once more to the copy that connecting
// again makes the broker start; a save is not repeated behind the caller's back: it learns that the save
// went unanswered.
TEST(DataStorageFocusTest, AServerLeavingBeforeItAnswersIsAskedAgainOnlyForAQuestion) {
  const struct {
    const char* name;
    bool save;
    unsigned long want_result;
    unsigned long want_error;
    long want_connects;
  } kCases[] = {
      {"question", false, 1, 0, 2},
      {"save", true, 0, CQxDataStorage::kNoAnswer, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeBroker broker(kQxAppRegisterChannel);
    ASSERT_TRUE(broker.IsAlive()) << "another broker holds the registration channel";
    std::atomic<long> connects{0}, requests{0};
    broker.on_message = [&](const CQxString& from, const CQxMessage& message) {
      CQxMessage answer(4000);
      answer.Receiver().SetServerID(kQxPersistentDataServerName);
      if (message.Receiver().GetApplicationID() == kQxBrokerId) {
        if (message.GetFunctionID() == kQxConnectServer) {
          ++connects;
          answer.SetFunctionID(kQxServerConnected);
        } else if (message.GetFunctionID() == kQxRequestFocus) {
          answer.SetFunctionID(kQxFocusGranted);
        } else {
          return;
        }
      } else if (++requests == 1) {
        answer.SetFunctionID(kQxNoticeServerLeft);  // the copy went without answering
      } else {
        CQxUserList users;
        users.Add(CQxUser("Speaker", 0));
        answer.Sender() = CQxTelvanAddress(kQxPersistentDataServerName, kQxPersistentDataServerName, "");
        answer.SetFunctionID(c.save ? QXPDR_USER_SAVED : QXPDR_USER_NAME_LIST_LOADED);
        if (!c.save) answer << users;
      }
      broker.SendTo(from, answer);
    };
    CQxApplication application("CLIENTELLEAVING", 0, 3000);
    ASSERT_TRUE(application.RegisterWithBroker());
    CQxDataStorage storage("DataStorage", &application);
    CQxUserList users;
    const unsigned long result = c.save ? storage.SaveUser(CQxUser("Speaker", 0)) : storage.GetAvailableUsers(&users);
    EXPECT_EQ(result, c.want_result);
    EXPECT_EQ(storage.GetLastError(), c.want_error);
    EXPECT_EQ(connects, c.want_connects);
    EXPECT_EQ(requests, c.want_connects) << "requests the server got";
    if (!c.save) {
      EXPECT_GE(users.Find("Speaker"), 0);
    }
  }
}

// A notice that the server left counts against the connected server only when it comes after the
// broker's answer to the connect: before it, an earlier copy left, and connecting again would make
// the application two users; after it, the copy connected to was closing, and the client connects
// again instead of waiting for a focus that cannot come.
TEST(ApplicationFocusTest, LeftNoticeCountsOnlyAfterTheConnectAnswer) {
  const struct {
    const char* name;
    std::vector<unsigned long> first_answer;  // to the first connect; later ones are answered "connected"
    long connects;
  } kCases[] = {
      {"left before the answer", {kQxNoticeServerLeft, kQxServerConnected}, 1},
      {"left after the answer", {kQxServerConnected, kQxNoticeServerLeft}, 2},
  };
  auto from_broker = [](unsigned long id) {
    CQxMessage message(0);
    message.SetFunctionID(id);
    message.Receiver().SetServerID(kQxPersistentDataServerName);
    return message;
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::atomic<long> connects{0};
    FakeBroker broker(kQxAppRegisterChannel);
    ASSERT_TRUE(broker.IsAlive()) << "another broker holds the registration channel";
    broker.on_message = [&](const CQxString& from, const CQxMessage& message) {
      if (message.GetFunctionID() == kQxConnectServer) {
        if (++connects == 1) {
          for (unsigned long id : c.first_answer) broker.SendTo(from, from_broker(id));
        } else {
          broker.SendTo(from, from_broker(kQxServerConnected));
        }
      } else if (message.GetFunctionID() == kQxRequestFocus && connects == c.connects) {
        broker.SendTo(from, from_broker(kQxFocusGranted));  // a server that left grants nothing
      }
    };
    CQxApplication application("CLIENTELEARLIER", 0, 3000);
    ASSERT_TRUE(application.RegisterWithBroker());
    EXPECT_TRUE(application.Open(kQxPersistentDataServerName));
    EXPECT_EQ(connects, c.connects);
  }
}

// A client that stops waiting for the focus withdraws its request; a grant that comes later all the
// same goes back to the broker at once, while the client is busy elsewhere, so the next waiting client
// gets the turn. Once it asks again, a grant is its own again.
TEST(ApplicationFocusTest, ClientThatStopsWaitingLeavesNoFocusBehind) {
  FakeBroker broker(kQxAppRegisterChannel);
  ASSERT_TRUE(broker.IsAlive()) << "another broker holds the registration channel";
  const CQxString id("CLIENTELLATEGRANT");
  auto from_broker = [](unsigned long function_id) {
    CQxMessage message(0);
    message.SetFunctionID(function_id);
    message.Receiver().SetServerID(kQxPersistentDataServerName);
    return message;
  };
  std::atomic<bool> grant_on_request{false};
  broker.on_message = [&](const CQxString& from, const CQxMessage& message) {
    if (message.GetFunctionID() == kQxConnectServer) broker.SendTo(from, from_broker(kQxServerConnected));
    if (message.GetFunctionID() == kQxRequestFocus && grant_on_request) broker.SendTo(from, from_broker(kQxFocusGranted));
  };
  auto count = [&](unsigned long function_id) {
    const std::vector<unsigned long> ids = broker.FunctionIds();
    return std::count(ids.begin(), ids.end(), function_id);
  };
  auto wait_for = [&](unsigned long function_id, long times) {
    for (ULONGLONG end = GetTickCount64() + kFakeBrokerWaitMs; count(function_id) < times && GetTickCount64() < end;)
      Sleep(10);
    return count(function_id);
  };
  // The wait covers the connection's answer on a loaded machine too, so the open fails at the grant
  // that never comes, not earlier.
  CQxApplication application(id, 0, 3000);
  ASSERT_TRUE(application.RegisterWithBroker());
  ASSERT_TRUE(application.Connect(kQxPersistentDataServerName));
  EXPECT_FALSE(application.Open(kQxPersistentDataServerName));
  EXPECT_EQ(wait_for(kQxWithdrawFocusRequests, 1), 1) << "the request stays queued at the broker";

  ASSERT_TRUE(broker.SendTo(id, from_broker(kQxFocusGranted)));  // late, the client does not wait
  EXPECT_EQ(wait_for(kQxGiveUpFocus, 1), 1) << "the late grant is kept";

  grant_on_request = true;
  EXPECT_TRUE(application.TakeFocus(kQxPersistentDataServerName));
  CQxMessage none;
  EXPECT_FALSE(application.Next(&none, 300));
  EXPECT_EQ(count(kQxGiveUpFocus), 1) << "a grant asked for again is given back";
  EXPECT_EQ(count(kQxWithdrawFocusRequests), 1);
}

// A refused request (the holder busy) is asked again within the wait, and the grant that follows is taken.
TEST(ApplicationFocusTest, RefusedFocusIsAskedAgainUntilGranted) {
  FakeBroker broker(kQxAppRegisterChannel);
  ASSERT_TRUE(broker.IsAlive()) << "another broker holds the registration channel";
  const CQxString id("CLIENTELREFUSED");
  auto from_broker = [](unsigned long function_id) {
    CQxMessage message(0);
    message.SetFunctionID(function_id);
    message.Receiver().SetServerID(kQxPersistentDataServerName);
    return message;
  };
  std::atomic<int> requests{0};
  broker.on_message = [&](const CQxString& from, const CQxMessage& message) {
    if (message.GetFunctionID() == kQxConnectServer) broker.SendTo(from, from_broker(kQxServerConnected));
    if (message.GetFunctionID() == kQxRequestFocus)
      broker.SendTo(from, from_broker(++requests < 3 ? kQxFocusRefused : kQxFocusGranted));
  };
  CQxApplication application(id, 0, 10000);
  ASSERT_TRUE(application.RegisterWithBroker());
  EXPECT_TRUE(application.Open(kQxPersistentDataServerName));
  EXPECT_EQ(requests, 3);
}

}  // namespace
