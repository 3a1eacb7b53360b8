#include "broker/tests/broker_fixture.h"

namespace {

class FocusTest : public BrokerFixture {
 protected:
  void SetUp() override {
    BrokerFixture::SetUp();
    for (const char* app : {"A", "B", "C", "WATCH"}) RegisterApp(app);
    AppToBroker("WATCH", kQxSubscribeCopies);
    RegisterServer("S");
    Clear();
  }
  void Ask(const char* app) { AppToBroker(app, kQxRequestFocus, "S"); }
  void Allow() { ServerToBroker("S", kQxFocusChangeAllowed); }
  CQxString Holder() {
    CQxTelvanAddress holder;
    broker->GetFocusState("S", &holder, nullptr, nullptr, nullptr);
    return holder.GetApplicationID();
  }
  unsigned long Changing() {
    unsigned long flag = 99;
    broker->GetFocusState("S", nullptr, &flag, nullptr, nullptr);
    return flag;
  }
  void Give(const char* to) {
    Ask(to);
    Allow();
    ASSERT_EQ(Holder(), to);
    Clear();
  }
  CQxTelvanAddress AddressOf(const char* app) { return CQxTelvanAddress(app, "S", ""); }
};

TEST_F(FocusTest, GrantWithoutHolder) {
  Ask("A");
  EXPECT_EQ(Ids("S"), IdList{kQxFocusChangeRequired});
  EXPECT_EQ(Changing(), 1u);
  Allow();
  EXPECT_EQ(Ids("A"), IdList{kQxFocusGranted});
  ASSERT_EQ(Ids("WATCH"), IdList{kQxNoticeFocusChanged});
  CQxTelvanAddress announced;
  Sent("WATCH")[0] >> announced;
  EXPECT_EQ(announced, AddressOf("A"));
  EXPECT_EQ(Holder(), "A");
  EXPECT_EQ(Changing(), 0u);
}

// A refusal answers the request, and the one that waited behind it is asked of the holder next.
TEST_F(FocusTest, HolderIsAskedAndMayRefuse) {
  Give("A");
  Ask("B");
  Ask("C");
  ASSERT_EQ(Ids("A"), IdList{kQxPleaseGiveUpFocus});
  CQxMessage& ask = Sent("A")[0];
  EXPECT_EQ(ask.Receiver().GetObjectID(), kQxServerFocus);
  CQxTelvanAddress requester;
  ask >> requester;
  EXPECT_EQ(requester, AddressOf("B"));
  CQxMessage refusal(64);
  refusal << requester;
  Clear();
  AppToBroker("A", kQxRefuseFocus, "S", &refusal);
  EXPECT_EQ(Ids("B"), IdList{kQxFocusRefused});
  EXPECT_EQ(Holder(), "A");
  ASSERT_EQ(Ids("A"), IdList{kQxPleaseGiveUpFocus}) << "the waiting request was left unanswered";
  Sent("A")[0] >> requester;
  EXPECT_EQ(requester, AddressOf("C"));
  CQxMessage second(64);
  second << requester;
  AppToBroker("A", kQxRefuseFocus, "S", &second);
  EXPECT_EQ(Ids("C"), IdList{kQxFocusRefused});
  EXPECT_EQ(Changing(), 0u);
  EXPECT_EQ(Holder(), "A");
}

TEST_F(FocusTest, HolderGivesUpAndTheRequesterGetsIt) {
  Give("A");
  Ask("B");
  CQxMessage handover(64);
  handover << AddressOf("C");
  AppToBroker("A", kQxHandOverFocus, "S", &handover);  // ignored during a change
  AppToBroker("A", kQxGiveUpFocus, "S");
  EXPECT_EQ(Ids("S"), IdList{kQxFocusChangeRequired});
  Allow();
  EXPECT_EQ(Ids("B"), IdList{kQxFocusGranted});
  EXPECT_EQ(Holder(), "B");
  EXPECT_TRUE(Ids("C").empty());
}

// Requests that wait are served in arrival order, each once: served newest first, the oldest could wait
// for ever while later ones kept arriving.
TEST_F(FocusTest, WaitingRequestsAreServedInArrivalOrderAndOnce) {
  Ask("A");
  Ask("B");
  Ask("C");
  Ask("B");
  std::vector<CQxTelvanAddress> waiting;
  broker->GetFocusState("S", nullptr, nullptr, &waiting, nullptr);
  EXPECT_EQ(waiting, (std::vector<CQxTelvanAddress>{AddressOf("B"), AddressOf("C")}));
  Allow();  // A gets it; B's request is served next: A is asked
  EXPECT_EQ(Holder(), "A");
  ASSERT_EQ(Ids("A"), (IdList{kQxFocusGranted, kQxPleaseGiveUpFocus}));
  CQxTelvanAddress requester;
  Sent("A")[1] >> requester;
  EXPECT_EQ(requester, AddressOf("B"));
  Clear();
  AppToBroker("A", kQxGiveUpFocus, "S");
  Allow();  // B gets it; C is served next: B is asked
  EXPECT_EQ(Holder(), "B");
  ASSERT_EQ(Ids("B"), (IdList{kQxFocusGranted, kQxPleaseGiveUpFocus}));
  Sent("B")[1] >> requester;
  EXPECT_EQ(requester, AddressOf("C"));
}

TEST_F(FocusTest, HolderAskingAgainIsAskedItself) {
  Give("A");
  Ask("A");
  ASSERT_EQ(Ids("A"), IdList{kQxPleaseGiveUpFocus});
  CQxTelvanAddress requester;
  Sent("A")[0] >> requester;
  EXPECT_EQ(requester, AddressOf("A"));
}

TEST_F(FocusTest, OnlyTheHolderGivesUpHandsOverOrRefuses) {
  Give("A");
  AppToBroker("B", kQxGiveUpFocus, "S");
  CQxMessage handover(64);
  handover << AddressOf("B");
  AppToBroker("B", kQxHandOverFocus, "S", &handover);
  EXPECT_EQ(Holder(), "A");
  EXPECT_EQ(Changing(), 0u);
  EXPECT_TRUE(Ids("S").empty());

  Ask("C");  // A is asked; B cannot refuse in A's name
  CQxMessage refusal(64);
  refusal << AddressOf("C");
  AppToBroker("B", kQxRefuseFocus, "S", &refusal);
  EXPECT_EQ(Changing(), 1u);
  EXPECT_TRUE(Ids("C").empty());
}

TEST_F(FocusTest, HandOverByTheHolder) {
  Give("A");
  CQxMessage handover(64);
  handover << AddressOf("NOBODY");
  AppToBroker("A", kQxHandOverFocus, "S", &handover);
  EXPECT_EQ(Ids("A"), IdList{kQxReceiverUnknown});
  Clear();
  CQxMessage to_b(64);
  to_b << AddressOf("B");
  AppToBroker("A", kQxHandOverFocus, "S", &to_b);
  EXPECT_EQ(Ids("A"), IdList{kQxPleaseGiveUpFocus});
  AppToBroker("A", kQxGiveUpFocus, "S");
  Allow();
  EXPECT_EQ(Holder(), "B");
}

TEST_F(FocusTest, HolderThatLeavesDuringAChangeLetsItFinish) {
  Give("A");
  Ask("B");
  EXPECT_EQ(Ids("A"), IdList{kQxPleaseGiveUpFocus});
  AppToBroker("A", kQxUnregisterApplication);
  EXPECT_EQ(Ids("S"), IdList{kQxFocusChangeRequired});
  Allow();
  EXPECT_EQ(Ids("B"), IdList{kQxFocusGranted});
  EXPECT_EQ(Holder(), "B");
}

TEST_F(FocusTest, RequesterThatLeavesDuringAChangeEndsIt) {
  Give("A");
  Ask("B");
  Ask("C");  // waits
  AppToBroker("B", kQxUnregisterApplication);
  // The change for B is over; C's waiting request is served: A is asked for C.
  ASSERT_EQ(Ids("A"), (IdList{kQxPleaseGiveUpFocus, kQxPleaseGiveUpFocus}));
  CQxTelvanAddress requester;
  Sent("A")[1] >> requester;
  EXPECT_EQ(requester, AddressOf("C"));
  Clear();
  AppToBroker("C", kQxUnregisterApplication);
  EXPECT_EQ(Changing(), 0u);
  Clear();
  Allow();  // a late answer for a cancelled change grants nothing and ends the holder's focus
  EXPECT_EQ(Holder(), "");
  EXPECT_TRUE(Ids("A").empty());
  EXPECT_TRUE(Ids("WATCH").empty());
  EXPECT_EQ(Changing(), 0u);
}

// A server answers every 10 with one 9: a second 10 for one change lets a later 9 grant a change that
// the server never allowed, and the client that held it loses its notices to the next one.
TEST_F(FocusTest, EachChangeAsksTheServerOnce) {
  const struct {
    const char* name;
    std::vector<std::pair<const char*, unsigned long>> steps;  // (application, function id) after B asks
  } kCases[] = {
      {"holder gives up and leaves", {{"A", kQxGiveUpFocus}, {"A", kQxUnregisterApplication}}},
      {"holder gives up twice", {{"A", kQxGiveUpFocus}, {"A", kQxGiveUpFocus}}},
      {"holder withdraws and leaves", {{"A", kQxWithdrawApplicationFocusRequests}, {"A", kQxUnregisterApplication}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TearDown();  // a fresh broker per case
    SetUp();
    Give("A");
    Ask("B");
    Ask("C");  // waits
    for (const auto& [app, id] : c.steps) AppToBroker(app, id, "S");
    EXPECT_EQ(Ids("S"), IdList{kQxFocusChangeRequired});
    Allow();
    EXPECT_EQ(Ids("B"), (IdList{kQxFocusGranted, kQxPleaseGiveUpFocus}));
    EXPECT_EQ(Holder(), "B");
    EXPECT_TRUE(Ids("C").empty());
    EXPECT_EQ(Changing(), 1u) << "C's change waits for B";
  }
}

// The requester of a change the server was already asked for leaves: the server's one answer ends that
// change and the next request asks again, so every turn is granted by its own answer.
TEST_F(FocusTest, RequesterLeavingAfterTheServerWasAskedWaitsForItsAnswer) {
  Ask("B");
  Ask("C");  // waits
  Clear();
  AppToBroker("B", kQxUnregisterApplication);
  EXPECT_TRUE(Ids("S").empty()) << "no second question while the first is unanswered";
  Allow();
  EXPECT_EQ(Ids("S"), IdList{kQxFocusChangeRequired}) << "C's own change";
  EXPECT_TRUE(Ids("C").empty());
  Allow();
  EXPECT_EQ(Ids("C"), IdList{kQxFocusGranted});
  EXPECT_EQ(Holder(), "C");
  EXPECT_EQ(Changing(), 0u);
}

TEST_F(FocusTest, LeavingHolderWithoutChangeJustLosesTheFocus) {
  Give("A");
  AppToBroker("A", kQxUnregisterApplication);
  EXPECT_EQ(Holder(), "");
  EXPECT_TRUE(Ids("S").empty());
  EXPECT_EQ(Ids("WATCH"), IdList{kQxNoticeApplicationLeft});
}

TEST_F(FocusTest, WithdrawnRequestsAreNotServed) {
  Ask("A");
  Ask("B");
  AppToBroker("B", kQxWithdrawFocusRequests, "S");
  std::vector<CQxTelvanAddress> waiting;
  broker->GetFocusState("S", nullptr, nullptr, &waiting, nullptr);
  EXPECT_TRUE(waiting.empty());
}

TEST_F(FocusTest, UnknownServerAndAskingForAChange) {
  AppToBroker("A", kQxRequestFocus, "NOSUCH");
  EXPECT_EQ(Ids("A"), IdList{kQxServerUnknown});
  Clear();
  CQxMessage body(64);
  body << CQxTelvanAddress();
  AppToBroker("A", kQxAskFocusChange, "S", &body);
  EXPECT_EQ(Ids("S"), IdList{kQxFocusChangeRequired});
  EXPECT_EQ(Changing(), 0u);
}

TEST_F(FocusTest, FailedGrantLeavesNoHolderAndNoNotice) {
  Ask("A");
  Fail("A");
  Allow();
  EXPECT_EQ(Holder(), "");
  EXPECT_TRUE(Ids("WATCH").empty());
  EXPECT_EQ(broker->ApplicationIds(), (std::vector<CQxString>{"A", "B", "C", "WATCH"})) << "the record stays";
}

}  // namespace
