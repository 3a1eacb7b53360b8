/*
 * Exercises the message as a typed byte buffer, along with the address type it can carry. Writes
 * append to the body while reads move a separate position through it, so values must be read back
 * in the order and with the types they were written. Reads that run out of bytes, copies of a
 * half-read message and address comparison are covered too.
 */
#include "platform/telvancore/message.h"

#include <gtest/gtest.h>

namespace {

CQxTelvanAddress Address(const char* app, const char* server, const char* object, const char* net = "",
                         unsigned long type = QXNETTYPE_LOCAL) {
  CQxTelvanAddress a(app, server, object);
  a.SetNetAddress(net);
  a.SetNetType(type);
  return a;
}

TEST(MessageTest, BodyReadsBackInWriteOrder) {
  CQxMessage m(4000);
  CQxTelvanAddress where = Address("APP1", "SRV_SAMPLE", "DOC", "10.0.0.2", QXNETTYPE_TCPIP);
  const char raw[4] = {1, 2, 3, 4};
  m << 7ul << -5l << CQxString("text") << where;
  m.write(raw, sizeof(raw));
  // Numbers take 4 bytes, and a string takes a 4-byte length plus its characters, so "text" takes
  // 8. The address has four strings, 16 bytes of lengths and 4 + 10 + 3 + 8 characters, plus 4 for
  // its net type. With the 4 raw bytes the body comes to 65.
  EXPECT_EQ(m.Length(), 4u + 4u + 8u + (4 * 4 + 4 + 10 + 3 + 8) + 4u + 4u);

  unsigned long u = 0;
  long l = 0;
  CQxString s;
  CQxTelvanAddress a;
  char back[4] = {};
  m >> u >> l >> s >> a;
  m.read(back, sizeof(back));
  EXPECT_EQ(u, 7u);
  EXPECT_EQ(l, -5);
  EXPECT_EQ(s, "text");
  EXPECT_EQ(a, where);
  EXPECT_EQ(std::string(back, 4), std::string(raw, 4));
  EXPECT_EQ(m.Remaining(), 0u);
}

TEST(MessageTest, ReadPastEndThrowsAndLeavesTargetUnchanged) {
  CQxMessage m(0);
  m.write("\x01\x02", 2);
  unsigned long u = 0xdeadbeef;
  try {
    // The read needs four bytes and only two are there.
    m >> u;
    FAIL() << "no exception";
  } catch (CQxException& e) {
    EXPECT_EQ(e.GetErrorCode(), kQxMessageReadPastEnd);
  }
  EXPECT_EQ(u, 0xdeadbeefu);

  CQxMessage announced(0);
  announced << 1000ul;  // a string that claims 1000 bytes and has none
  CQxString s = "poison";
  EXPECT_THROW(announced >> s, CQxSeriousException);
  EXPECT_EQ(s, "poison");
}

TEST(MessageTest, CapacityIsNoLimit) {
  CQxMessage m(4);
  std::string big(10000, 'x');
  m.write(big.data(), static_cast<unsigned long>(big.size()));
  EXPECT_EQ(m.Length(), 10000u);
}

TEST(MessageTest, CopyKeepsHeaderBodyAndReadPosition) {
  CQxMessage m(4000);
  m.SetFunctionID(15);
  m.SetDirection(QXDIR_SERVER_TO_APP);
  m.SetSender(Address("A", "S", "O"));
  m.SetReceiver(Address("B", "T", "P"));
  m << 1ul << 2ul;
  unsigned long first = 0;
  m >> first;
  CQxMessage copy(m);
  unsigned long second = 0;
  // The copy takes over the position behind the first number, so it reads 2; had it started at the
  // front, it would read 1 again.
  copy >> second;
  EXPECT_EQ(second, 2u);
  EXPECT_EQ(copy.GetFunctionID(), 15u);
  EXPECT_EQ(copy.GetDirection(), 1u);
  EXPECT_EQ(copy.Sender(), m.Sender());
  EXPECT_EQ(copy.Receiver(), m.Receiver());
  copy.Reset();
  copy >> first;
  EXPECT_EQ(first, 1u);
  copy.Clear();
  EXPECT_EQ(copy.Length(), 0u);
  EXPECT_EQ(m.Length(), 8u);  // the original is untouched
}

TEST(AddressTest, EqualityComparesAllFiveFields) {
  const CQxTelvanAddress base = Address("A", "S", "O", "N", QXNETTYPE_TCPIP);
  const struct { const char* name; CQxTelvanAddress other; } kCases[] = {
      {"application", Address("X", "S", "O", "N", QXNETTYPE_TCPIP)},
      {"server", Address("A", "X", "O", "N", QXNETTYPE_TCPIP)},
      {"object", Address("A", "S", "X", "N", QXNETTYPE_TCPIP)},
      {"net address", Address("A", "S", "O", "X", QXNETTYPE_TCPIP)},
      {"net type", Address("A", "S", "O", "N", QXNETTYPE_NETBIOS)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(base, c.other);
  }
  EXPECT_EQ(base, Address("A", "S", "O", "N", QXNETTYPE_TCPIP));
}

}  // namespace
