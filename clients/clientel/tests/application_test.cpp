// The application's message queue: a reader that waits for one server's reply takes that server's
// oldest message and leaves the others, in order, for their readers.
#include <gtest/gtest.h>
#include <windows.h>

#include "clients/clientel.h"

namespace {

CQxMessage From(const char* server, unsigned long id) {
  CQxMessage message;
  message.SetFunctionID(id);
  message.Sender() = CQxTelvanAddress(server, server, "");
  return message;
}

TEST(ApplicationTest, ServersMessagesAreTakenInOrderPerServer) {
  CQxApplication application("CLIENTELQUEUE", 0, 100);
  for (auto [server, id] : {std::pair{"STORE", 1ul}, {"RECOGNIZER", 2ul}, {"STORE", 3ul}, {"RECOGNIZER", 4ul}}) {
    CQxMessage message = From(server, id);
    application.OnReceived(message);
  }
  const struct {
    const char* from;  // null: any server
    unsigned long want;
  } kRows[] = {{"RECOGNIZER", 2}, {"STORE", 1}, {nullptr, 3}, {"STORE", 0}, {nullptr, 4}, {nullptr, 0}};
  constexpr unsigned long kUntouched = 99;  // the id of a message nothing was taken into
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.from ? row.from : "any");
    CQxMessage got;
    got.SetFunctionID(kUntouched);
    const bool taken = row.from ? application.NextFrom(row.from, &got, 0) : application.Next(&got, 0);
    EXPECT_EQ(taken, row.want != 0);
    EXPECT_EQ(got.GetFunctionID(), row.want ? row.want : kUntouched);
  }
}

CQxMessage FromBroker(unsigned long id, const char* server = "") {
  CQxMessage message;
  message.SetFunctionID(id);
  message.Sender().SetApplicationID(kQxBrokerId);
  message.Receiver().SetServerID(server);
  return message;
}

// A wait for a server that left, or for anything once the broker is gone, fails at once; what was
// queued before is still handed out, and a server that arrives again is waited for again.
TEST(ApplicationTest, WaitsEndAtOnceWhenWhatTheyWaitForIsGone) {
  constexpr unsigned long kLongWaitMs = 20000, kAtOnceMs = 5000;
  CQxApplication application("CLIENTELGONE", 0, kLongWaitMs);
  CQxMessage queued = From("RECOGNIZER", 1);
  application.OnReceived(queued);
  CQxMessage left = FromBroker(kQxNoticeServerLeft, "RECOGNIZER");
  application.OnBrokerNotice(left);
  CQxMessage got;
  EXPECT_TRUE(application.NextFrom("RECOGNIZER", &got, kLongWaitMs)) << "queued before it left";
  ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(application.NextFrom("RECOGNIZER", &got, kLongWaitMs));
  EXPECT_LT(GetTickCount64() - start, kAtOnceMs);
  CQxMessage arrived = FromBroker(kQxNoticeServerArrived, "RECOGNIZER");
  application.OnBrokerNotice(arrived);
  start = GetTickCount64();
  EXPECT_FALSE(application.NextFrom("RECOGNIZER", &got, 300));
  EXPECT_GE(GetTickCount64() - start, 300u) << "there again: waited for";
  CQxMessage ends = FromBroker(kQxBrokerEnds);
  application.OnBrokerNotice(ends);
  start = GetTickCount64();
  EXPECT_FALSE(application.Next(&got, kLongWaitMs));
  EXPECT_FALSE(application.NextFrom("STORE", &got, kLongWaitMs));
  EXPECT_LT(GetTickCount64() - start, kAtOnceMs);
}

}  // namespace
