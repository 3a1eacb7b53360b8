/*
 * Builds messages from a table of addresses, ids and body sizes and compares the whole log line
 * for each: sender, arrow, receiver, then the function id and body length, each after a tab.
 */
#include "broker/broker_message_log.h"

#include <gtest/gtest.h>

#include "platform/telvanport/broker_protocol.h"
#include "protocols/persistent_data_protocol.h"
#include "protocols/player_protocol.h"

namespace {

// Fills with spaces up to kBrokerLogColumn; text already that long comes back unchanged, never
// cut.
CQxString Padded(const char* text) {
  CQxString line = text;
  while (line.Length() < kBrokerLogColumn) line += ' ';
  return line;
}

TEST(BrokerMessageLogTest, FormatsOneLinePerMessage) {
  struct Case {
    const char* name;
    CQxTelvanAddress sender, receiver;
    unsigned long id, body;
    CQxString want;
  };
  // An all-empty receiver is logged under the server named in the sender's address, so APP1 with
  // SRV_A gives "APP1 -> SRV_A". The long line expects no padding, just the tab.
  const Case kCases[] = {
      {"ping", {kQxBrokerId, "", ""}, {"APP1", "", kQxLocalBrokerMessage}, kQxPing, 0,
       Padded("SystemBroker -> APP1 (localbrokermsg)") + "\t21\t0"},
      {"server notice", {kQxBrokerId, "", ""}, {"APP1", kQxPlayerServerName, kQxAllObjects}, kQxNoticeServerArrived, 0,
       Padded("SystemBroker -> APP1 (all)") + "\t4\t0"},
      {"connect request", {"APP1", kQxPersistentDataServerName, "DOC"}, {kQxBrokerId, "", ""}, kQxConnectServer, 24,
       Padded("APP1 (persistentdata-doc) -> SystemBroker") + "\t15\t24"},
      {"server to focus", {"SRV_A", "SRV_A", ""}, {"", "SRV_A", kQxServerFocus}, 3, 0,
       Padded("SRV_A -> SERVERFOCUS") + "\t3\t0"},
      {"app to server", {"APP1", "SRV_A", ""}, {"", "", ""}, 3, 0, Padded("APP1 -> SRV_A") + "\t3\t0"},
      {"long line", {"AN_APPLICATION_WITH_A_VERY_LONG_NAME", "", "OBJECT"}, {"ANOTHER_LONG_APPLICATION", "", ""}, 8, 1,
       "AN_APPLICATION_WITH_A_VERY_LONG_NAME (object) -> ANOTHER_LONG_APPLICATION\t8\t1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxMessage m(0);
    m.SetFunctionID(c.id);
    m.SetSender(c.sender);
    m.SetReceiver(c.receiver);
    // Only the length of the body reaches the line: 24 filler bytes must end it with 24.
    std::string body(c.body, 'x');
    m.write(body.data(), c.body);
    EXPECT_EQ(FormatBrokerLogLine(m), c.want);
  }
}

}  // namespace
