// A control bar for the tests that writes down every operation called on it, with a level meter that
// writes down what it is asked to draw instead of drawing.
#ifndef FRONTEND_APP_TESTING_RECORDING_BAR_H
#define FRONTEND_APP_TESTING_RECORDING_BAR_H

#include <string>
#include <vector>

#include "frontend/app/ctl_bar_operations.h"
#include "frontend/app/level_meter.h"

// Stands in for the control bar and its level meter in tests: each operation becomes one line of
// text, its name and usually its arguments, appended to a vector in call order, so a test can
// compare a whole sequence with expected strings. The bar and its meter keep separate lists, so
// the order between a bar call and a meter call cannot be read from them. Queries leave no line
// and mostly answer from public fields that a test may set beforehand. Nothing here empties the
// lists; a test interested only in later calls clears them itself.
class RecordingLevelMeter : public CQxLevelMeter {
 public:
  std::vector<std::string> calls;

  // "draw <value> <low>/<middle>/<high> <orientation>" with colours as "r,g,b".
  void Configure(unsigned long value, unsigned long step, unsigned long maximum, unsigned long low_limit,
                 unsigned long high_limit, COLORREF low, COLORREF middle, COLORREF high, int orientation) override {
    // These four are checked on the spot and left out of the recorded line. A mismatch fails the
    // test but does not stop it, so the draw is still recorded.
    EXPECT_EQ(step, 5u);
    EXPECT_EQ(maximum, 100u);
    EXPECT_EQ(low_limit, 40u);
    EXPECT_EQ(high_limit, 70u);
    // For example, value 30 with green, yellow and red and orientation 1 gives "draw 30
    // 0,255,0/255,255,0/255,0,0 1".
    calls.push_back("draw " + std::to_string(value) + " " + Colour(low) + "/" + Colour(middle) + "/" + Colour(high) +
                    " " + std::to_string(orientation));
  }
  void Clear(int marker) override { calls.push_back("clear " + std::to_string(marker)); }

 private:
  static std::string Colour(COLORREF c) {
    return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," + std::to_string(GetBValue(c));
  }
};

class RecordingBar : public CQxCtlBarOperations {
 public:
  std::vector<std::string> calls;
  RecordingLevelMeter meter;
  // False makes GetLevelMeter return null, to exercise callers when the bar has no meter.
  bool has_meter = true;
  int edge = 1;
  int hidden = 0;

  void OnStateSet(unsigned long o, unsigned long n) override { Note("OnStateSet", o, n); }
  void SetAboveVOR(unsigned long flag) override { Note("SetAboveVOR", flag); }
  void OnMicrophoneOn() override { calls.push_back("OnMicrophoneOn"); }
  void OnMicrophoneOff() override { calls.push_back("OnMicrophoneOff"); }
  void OnSleepingChanged(unsigned long flag) override { Note("OnSleepingChanged", flag); }
  void OnSpellingChanged(unsigned long flag) override { Note("OnSpellingChanged", flag); }
  void OnCommandModeChanged(unsigned long flag) override { Note("OnCommandModeChanged", flag); }
  void OnUserChanged(const CQxUser&) override { calls.push_back("OnUserChanged"); }
  void OnCloseApp() override { calls.push_back("OnCloseApp"); }
  void OnRecord2() override { calls.push_back("OnRecord2"); }
  void OnPlay2() override { calls.push_back("OnPlay2"); }
  void OnQXCommandButton(unsigned long pressed) override { Note("OnQXCommandButton", pressed); }
  HWND GetSafeHwnd() const override { return nullptr; }
  // The method is const but callers need a meter they can draw on, hence the cast. The pointer
  // leads into this bar and dies with it.
  CQxLevelMeter* GetLevelMeter() const override {
    return has_meter ? const_cast<RecordingLevelMeter*>(&meter) : nullptr;
  }
  int GetDockingEdge() const override { return edge; }
  int IsHidden() const override { return hidden; }
  void OnRecord() override { calls.push_back("OnRecord"); }
  void OnCorrect() override { calls.push_back("OnCorrect"); }
  void OnAdapt() override { calls.push_back("OnAdapt"); }
  void OnWhatCanISay() override { calls.push_back("OnWhatCanISay"); }
  void OnUserSettings() override { calls.push_back("OnUserSettings"); }
  void OnSystemSettings() override { calls.push_back("OnSystemSettings"); }
  void OnHelpTopics() override { calls.push_back("OnHelpTopics"); }
  void OnOpen() override { calls.push_back("OnOpen"); }
  void OnSave() override { calls.push_back("OnSave"); }
  void OnClear() override { calls.push_back("OnClear"); }
  void OnAppbarAboutAppBar() override { calls.push_back("OnAppbarAboutAppBar"); }
  // The parameter hides the field of the same name: the request is only recorded, and
  // GetDockingEdge goes on answering what the test set. OnHide and OnRestore leave hidden alone in
  // the same way.
  void AttachToEdge(int edge) override { calls.push_back("AttachToEdge " + std::to_string(edge)); }
  void OnHide() override { calls.push_back("OnHide"); }
  void OnRestore() override { calls.push_back("OnRestore"); }

 private:
  // Arguments follow the name in decimal after single spaces, as in "SetAboveVOR 1" or "OnStateSet
  // 3 4".
  void Note(const char* name, unsigned long a) { calls.push_back(std::string(name) + " " + std::to_string(a)); }
  void Note(const char* name, unsigned long a, unsigned long b) {
    calls.push_back(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b));
  }
};

#endif  // FRONTEND_APP_TESTING_RECORDING_BAR_H
