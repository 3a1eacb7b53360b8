/*
 * Exercises the in-process channel: a sender finds its receiver by channel name, or is given it
 * directly, and Send runs the callback before it returns. The tests cover delivery, the claim on a
 * name, loss of the receiver and handing a connection over.
 */
#include "platform/telvancore/direct_channel.h"

#include <gtest/gtest.h>

#include "platform/telvancore/testing/collector.h"

namespace {

TEST(DirectChannelTest, DeliversCopiesOnTheSendingThread) {
  Collector got;
  CQxString name = UniqueChannel("direct");
  // Declared after the collector and so destroyed before it, which keeps the callback's context
  // valid.
  CQxDirectReceiver receiver(name, &Collector::Receive, &got);
  CQxDirectSender sender(name);
  EXPECT_EQ(sender.GetKind(), static_cast<unsigned long>(QXCHANNEL_DIRECT));
  ASSERT_EQ(sender.OpenConnection(100), QXCOMM_OK);
  CQxMessage m = Numbered(9);
  unsigned long read_first = 0;
  m >> read_first;  // the copy is delivered rewound
  ASSERT_EQ(sender.Send(m, 0), QXCOMM_OK);
  // Counted at once, without WaitFor: this holds only because delivery happens inside Send.
  ASSERT_EQ(got.Count(), 1u);
  unsigned long value = 0;
  *got.messages[0] >> value;
  EXPECT_EQ(value, 9u);
}

TEST(DirectChannelTest, SecondReceiverOfANameIsNotAliveAndGoneReceiverUnbinds) {
  Collector got;
  CQxString name = UniqueChannel("direct-twice");
  auto first = std::make_unique<CQxDirectReceiver>(name, &Collector::Receive, &got);
  CQxDirectReceiver second(name, &Collector::Receive, &got);
  EXPECT_TRUE(first->IsAlive());
  EXPECT_FALSE(second.IsAlive());
  CQxDirectSender sender;
  // Binds without a name lookup; the sender takes its connection name from the receiver.
  sender.SetReceiver(first.get());
  EXPECT_EQ(sender.GetConnectionName(), name);
  EXPECT_TRUE(first->IsConnected());
  // Deleting the receiver must unbind the sender, or the Send below would reach a dead object.
  first.reset();
  EXPECT_FALSE(sender.IsConnected());
  EXPECT_EQ(sender.Send(Numbered(1), 0), QXCOMM_CLOSED);
  EXPECT_EQ(got.Count(), 0u);
}

TEST(DirectChannelTest, MoveTakesTheConnectionOver) {
  Collector got;
  CQxString name = UniqueChannel("direct-move");
  CQxDirectReceiver receiver(name, &Collector::Receive, &got);
  CQxDirectSender external(name), shared;
  ASSERT_EQ(external.OpenConnection(0), QXCOMM_OK);
  shared.Move(external);
  EXPECT_EQ(shared.GetConnectionName(), name);
  // The source gives its binding up, so one connection never has two senders.
  EXPECT_FALSE(external.IsConnected());
  EXPECT_EQ(shared.Send(Numbered(2), 0), QXCOMM_OK);
  EXPECT_EQ(got.Count(), 1u);
}

TEST(DirectChannelTest, OpeningWithoutReceiverIsPending) {
  CQxDirectSender sender(UniqueChannel("direct-none"));
  // A missing receiver gives PENDING, not FAILED, even with no time to wait.
  EXPECT_EQ(sender.OpenConnection(0), QXCOMM_PENDING);
}

}  // namespace
