// The test client's wait for one server's reply: it takes the first match and keeps the replies it
// passes over, in order, for the waits after it.
#include "testing/reply_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CQxMessage From(const char* server, unsigned long id) {
  CQxTelvanAddress sender;
  sender.SetServerID(server);
  CQxMessage message;
  message.SetFunctionID(id);
  message.SetSender(sender);
  return message;
}

TEST(ReplyClientTest, AWaitForOneServerKeepsWhatItPassesOver) {
  QxReplyClient client("REPLYCLIENTTEST", "reply client test");
  // The recognizer's notice can overtake the recorder's reply it follows.
  for (const CQxMessage& m : {From("RECOGNIZER", 16), From("RECORDER", 7), From("RECORDER", 8), From("RECORDER", 7)})
    client.OnReceived(const_cast<CQxMessage&>(m));
  const struct {
    const char* server;
    unsigned long id;
    bool found;
  } kWaits[] = {
      {"RECORDER", 8, true}, {"RECOGNIZER", 16, true}, {"RECOGNIZER", 16, false}, {"OTHER", 7, false},
      {"RECORDER", 7, true}, {"RECORDER", 7, true}, {"RECORDER", 7, false},
  };
  for (const auto& w : kWaits) {
    SCOPED_TRACE(std::string(w.server) + " " + std::to_string(w.id));
    CQxMessage reply;
    reply.SetFunctionID(0);
    ASSERT_EQ(client.WaitForReplyFrom(w.server, w.id, &reply, 0), w.found);
    EXPECT_EQ(reply.GetFunctionID(), w.found ? w.id : 0);
  }
}

}  // namespace
