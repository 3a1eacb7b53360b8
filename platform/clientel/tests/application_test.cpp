// The application's message queue: a reader that waits for one server's reply takes that server's
// oldest message and leaves the others, in order, for their readers.
#include <gtest/gtest.h>

#include "platform/clientel.h"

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
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.from ? row.from : "any");
    CQxMessage got;
    got.SetFunctionID(99);
    const bool taken = row.from ? application.NextFrom(row.from, &got, 0) : application.Next(&got, 0);
    EXPECT_EQ(taken, row.want != 0);
    EXPECT_EQ(got.GetFunctionID(), row.want ? row.want : 99ul);
  }
}

}  // namespace
