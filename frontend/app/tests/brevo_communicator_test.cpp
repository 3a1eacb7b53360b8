// The communicator against a recording bar: what it passes on to the bar and the recognizer
// application, what it draws on the level meter, and how it answers an unrecognised utterance.
#include "frontend/app/brevo_communicator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frontend/app/system_speaker.h"
#include "frontend/app/testing/fake_loquim.h"
#include "frontend/app/testing/recording_bar.h"
#include "frontend/app/text_wnd.h"

namespace {

using Calls = std::vector<std::string>;

// Drives the communicator by direct calls and compares the text logs of a recording bar and its
// level meter with expected lists. Fixture joins the communicator to that bar and to two
// functions, one noting state changes and one answering whether the recognizer sleeps. Bar and
// meter have separate logs, so order is checked within each but not between them. The last test
// swaps in a fake speech library and reads what was spoken from it; the hint window, the speaker
// and the misrecognized switch outlive a Fixture, so that test resets what it uses.
const char* const kGreenGreenRed = "0,255,0/0,255,0/255,0,0";
// Three colours as red,green,blue, parted by slashes, just as the meter's log writes them between
// the level and the direction.
const std::string kBlue = "0,0,255/0,0,255/0,0,255";
const std::string kBlack = "0,0,0/0,0,0/0,0,0";

struct Fixture {
  RecordingBar bar;
  std::vector<std::string> app_states;
  unsigned long sleeping = 0;
  // Must stay the last member: it receives the bar's address and functions that reach app_states
  // and sleeping through this. Sleeping is read at each call, so a test may change it after
  // construction.
  CQxBrevoCommunicator communicator{&bar, {[this](unsigned long o, unsigned long n) {
                                             app_states.push_back(std::to_string(o) + " " + std::to_string(n));
                                           },
                                           [this] { return sleeping; }}};
};

TEST(BrevoCommunicatorTest, DrawsLevelsByStateAndMicrophone) {
  const struct {
    const char* name;
    std::function<void(CQxBrevoCommunicator&)> run;
    // What the bar and the meter must have logged, complete and in order; an empty list means
    // nothing may arrive.
    Calls bar, meter;
  } kCases[] = {
      {"levels while the microphone is off draw nothing",
       [](CQxBrevoCommunicator& c) { c.OnAudioLevel(50); },
       {},
       {}},
      {"above the threshold a level of 35 is drawn as 45",
       [](CQxBrevoCommunicator& c) {
         c.OnMicrophoneOn();
         c.OnAboveVOR(1);
         c.OnAudioLevel(35);
         // Ends the raised drawing: the same level of 35 is drawn as 45 before this call and as 35
         // after it.
         c.OnAboveVOR(0);
         c.OnAudioLevel(35);
       },
       {"OnMicrophoneOn", "SetAboveVOR 1", "SetAboveVOR 0"},
       {"clear 0", "clear 1", std::string("draw 45 ") + kGreenGreenRed + " 0", "clear 0",
        std::string("draw 35 ") + kGreenGreenRed + " 0"}},
      {"the threshold is ignored while the microphone is off",
       [](CQxBrevoCommunicator& c) { c.OnAboveVOR(1); },
       {},
       {}},
      {"switching the microphone off draws 0 and leaves the threshold",
       [](CQxBrevoCommunicator& c) {
         c.OnMicrophoneOn();
         c.OnAboveVOR(1);
         // The bar is told SetAboveVOR 0 before OnMicrophoneOff although the script never lowers
         // the threshold itself, and the level of 60 that follows is not drawn.
         c.OnMicrophoneOff();
         c.OnAudioLevel(60);
       },
       {"OnMicrophoneOn", "SetAboveVOR 1", "SetAboveVOR 0", "OnMicrophoneOff"},
       {"clear 0", "clear 1", "clear 0", std::string("draw 0 ") + kGreenGreenRed + " 0"}},
      {"in state 8 a scaled level of 50 after a maximum of 200 is drawn as 25",
       [](CQxBrevoCommunicator& c) {
         // Entering state 8 draws at once; no maximum is known yet, so the level is 0.
         c.OnStateSet(QXRA_LISTENING, QXRA_RECOGNISING);
         c.OnScaledLevel(200);
         // Levels are drawn as a percentage of the highest so far: 200 is its own maximum and
         // gives 100, then 50 * 100 / 200 gives 25.
         c.OnScaledLevel(50);
       },
       {"OnStateSet 7 8"},
       {"draw 0 " + kBlue + " 0", "draw 100 " + kBlue + " 0", "draw 25 " + kBlue + " 0"}},
      {"the change from 7 to 8 redraws the last maximum in blue",
       [](CQxBrevoCommunicator& c) {
         c.OnStateSet(QXRA_STARTING, QXRA_LISTENING);
         // In state 7 a scaled level is only remembered as the maximum. Nothing is drawn until the
         // change to state 8, which shows it as 100.
         c.OnScaledLevel(60);
         c.OnStateSet(QXRA_LISTENING, QXRA_RECOGNISING);
       },
       {"OnStateSet 14 7", "OnStateSet 7 8"},
       {"draw 100 " + kBlue + " 0"}},
      {"a file's recognition scales as well",
       [](CQxBrevoCommunicator& c) {
         c.OnStateSet(QXRA_PREPARING, QXRA_RECOGNISING_FILE);
         c.OnScaledLevel(40);
         // 10 against the maximum of 40 gives 25, the same scaling as for live speech.
         c.OnScaledLevel(10);
       },
       {"OnStateSet 13 19"},
       {"draw 100 " + kBlue + " 0", "draw 25 " + kBlue + " 0"}},
      {"an idle state clears the meter and the maximum",
       [](CQxBrevoCommunicator& c) {
         c.OnStateSet(QXRA_LISTENING, QXRA_RECOGNISING);
         c.OnScaledLevel(80);
         // Going to state 0 draws an empty black meter and forgets the maximum of 80.
         c.OnStateSet(QXRA_RECOGNISING, QXRA_READY);
         c.OnStateSet(QXRA_READY, QXRA_LISTENING);
         // Draws 0 and not 100, which shows that the old maximum is gone.
         c.OnStateSet(QXRA_LISTENING, QXRA_RECOGNISING);
       },
       {"OnStateSet 7 8", "OnStateSet 8 0", "OnStateSet 0 7", "OnStateSet 7 8"},
       {"draw 0 " + kBlue + " 0", "draw 100 " + kBlue + " 0", "draw 0 " + kBlack + " 0", "draw 0 " + kBlue + " 0"}},
      {"starting levels in white, activation in yellow, others not at all",
       [](CQxBrevoCommunicator& c) {
         // This change draws the empty black meter; the later changes in this script draw nothing
         // by themselves.
         c.OnStateSet(QXRA_READY, QXRA_CONNECTING);
         c.OnStateLevel(30);
         c.OnStateSet(QXRA_CONNECTING, QXRA_STARTING);
         c.OnStateLevel(31);
         c.OnStateSet(QXRA_ACTIVATING, QXRA_ACTIVATED);
         c.OnStateLevel(32);
         c.OnStateSet(QXRA_ACTIVATED, QXRA_LISTENING);
         // In state 7 a state level is ignored, so no line with 33 is expected.
         c.OnStateLevel(33);
       },
       {"OnStateSet 0 6", "OnStateSet 6 14", "OnStateSet 18 15", "OnStateSet 15 7"},
       {"draw 0 " + kBlack + " 0", "draw 30 255,255,255/255,255,255/255,255,255 0",
        "draw 31 255,255,255/255,255,255/255,255,255 0", "draw 32 255,255,0/255,255,0/255,255,0 0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new communicator for each case, so no threshold, maximum or microphone state carries over.
    Fixture f;
    c.run(f.communicator);
    EXPECT_EQ(f.bar.calls, c.bar);
    EXPECT_EQ(f.bar.meter.calls, c.meter);
  }
}

TEST(BrevoCommunicatorTest, MeterFollowsTheBarsEdgeAndIsLeftAloneWhileHiddenOrMissing) {
  const struct {
    const char* name;
    // Edges are numbered 0 left, 1 top, 2 right, 3 bottom. The number closing a draw line is the
    // direction: 2 for the left edge, 1 for the right, 0 for both horizontal ones.
    int edge, hidden;
    bool has_meter;
    Calls meter;
  } kCases[] = {
      {"left edge: bottom up", 0, 0, true, {"clear 0", std::string("draw 20 ") + kGreenGreenRed + " 2"}},
      {"top edge: horizontal", 1, 0, true, {"clear 0", std::string("draw 20 ") + kGreenGreenRed + " 0"}},
      {"right edge: top down", 2, 0, true, {"clear 0", std::string("draw 20 ") + kGreenGreenRed + " 1"}},
      {"bottom edge: horizontal", 3, 0, true, {"clear 0", std::string("draw 20 ") + kGreenGreenRed + " 0"}},
      {"hidden bar: nothing drawn", 1, 1, true, {"clear 0"}},
      {"no meter", 1, 0, false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.bar.edge = c.edge;
    // Hiding the bar holds back the draw only; the clear from switching the microphone on still
    // reaches the meter.
    f.bar.hidden = c.hidden;
    f.bar.has_meter = c.has_meter;
    f.communicator.OnMicrophoneOn();
    f.communicator.OnAudioLevel(20);
    EXPECT_EQ(f.bar.meter.calls, c.meter);
    // The bar hears of the microphone in every case, even without a meter, while the audio level
    // goes to the meter alone.
    EXPECT_EQ(f.bar.calls, Calls{"OnMicrophoneOn"});
  }
}

TEST(BrevoCommunicatorTest, EveryStateChangeReachesTheRecognizerApplication) {
  Fixture f;
  f.communicator.OnStateSet(QXRA_CONSTRUCTED, QXRA_ACTIVATING);
  f.communicator.OnStateSet(QXRA_ACTIVATING, QXRA_ACTIVATED);
  f.communicator.OnStateSet(QXRA_ACTIVATED, QXRA_NO_DOCUMENT);
  // Each entry is the old state and the new one, in the order of the calls.
  EXPECT_EQ(f.app_states, (std::vector<std::string>{"16 18", "18 15", "15 1"}));
}

// An unrecognised utterance: a hint and "Please repeat" spoken, unless sleeping or nothing was heard.
TEST(BrevoCommunicatorTest, UnrecognisedUtteranceGivesHintAndSpeech) {
  // The links are set before the instance is fetched, so that the speaker works on the fake
  // library.
  CQxSystemSpeaker::SetInstanceLinks({[] { return 1ul; }, [](unsigned long) {}, [] { return 0ul; },
                                      QxGetProgramFolder() + CQxString(kFakeLoquimLibrary)});
  CQxSystemSpeaker* speaker = CQxSystemSpeaker::GetInstance();
  ASSERT_TRUE(speaker->HasLibrary());
  // Opens the library the speaker was given. Windows loads one path only once per process, so the
  // log read here is the one the speaker writes to.
  CQxWindowsDLL fake(QxGetProgramFolder() + CQxString(kFakeLoquimLibrary));
  auto log_of = reinterpret_cast<FakeLoquimLogOfEntry>(fake.GetFuncAddress("FakeLoquimLogOf"));
  ASSERT_NE(log_of, nullptr);

  const struct {
    const char* name;
    unsigned long sleeping;
    bool misrecognized_shown;
    const char* heard;
    const char* hint;  // null: none
    unsigned long hint_ms;
  } kCases[] = {
      {"heard", 0, false, "open the door", "Please repeat!", 2000},
      {"heard, shown as heard", 0, true, "open the door", "** Oops **: open the door", 4000},
      {"while sleeping", 1, false, "open the door", nullptr, 0},
      {"nothing heard", 0, false, "", nullptr, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Shown for a minute so that it cannot run out during a case: if it is gone afterwards, the
    // communicator removed it.
    ShowCommandHint(nullptr, 60000, "an earlier hint");
    // The log lives in the library and would otherwise still hold the previous case's speech.
    log_of()->spoken.clear();
    Fixture f;
    f.sleeping = c.sleeping;
    // The switch is static and shared by all communicators, so every case sets it and the end of
    // the test turns it off again.
    CQxBrevoCommunicator::SetShowMisrecognized(c.misrecognized_shown);
    f.communicator.OnNotRecognized(c.heard);
    CQxTextWnd* hint = CQxTextWnd::GetCurrent();
    if (c.hint) {
      ASSERT_NE(hint, nullptr) << "the earlier hint was taken away and the new one shown";
      EXPECT_EQ(hint->GetText(), c.hint);
      EXPECT_EQ(hint->GetDisplayTime(), c.hint_ms);
      // The spoken words stay the same when the hint shows what was heard.
      EXPECT_EQ(log_of()->spoken, std::vector<std::string>{"Please repeat"});
    } else {
      EXPECT_EQ(hint, nullptr) << "the earlier hint goes all the same";
      EXPECT_TRUE(log_of()->spoken.empty());
    }
    // Takes down this case's hint, which would otherwise remain current after the Fixture is gone.
    HideCommandHint();
  }
  CQxBrevoCommunicator::SetShowMisrecognized(false);
}

}  // namespace
