// The engine over the real spoken command manager: queued focus changes reach the commands once, the
// stop reason of an ended dictation switches the spelling grammar on, and a change of user keeps or
// drops the modes with the manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frontend/app/testing/mervalo_engine_fixture.h"
#include "frontend/commands/spoken_command_manager.h"
#include "platform/focustap.h"
#include "platform/tessary/recognition_result.h"
#include "protocols/recognizer_protocol.h"

namespace {

using namespace qx_engine;

constexpr const char* kSpelling = "Spelling Commands";
constexpr const char* kSleeping = "SleepingCommands";
// A group that an exclusive mode silences.
constexpr const char* kNavigation = "Navigation Commands";

class MervaloEngineCommandsTest : public MervaloEngineFixture {
 protected:
  void SetUp() override {
    MervaloEngineFixture::SetUp();
    if (HasFatalFailure()) return;
    options.create_command_manager = [this](CQxMvRecognizerApp* application, CQxCtlBarOperations* bar,
                                            CQxWindowManager* window_manager) -> CQxVoiceCommandEvents* {
      ++managers_made;
      CQxSpokenCommandManager::Options manager_options;
      manager_options.speak = [](const CQxString&) {};
      manager_options.speaking_stopped = [] { return 0ul; };
      return new CQxSpokenCommandManager(application, bar, window_manager, manager_options);
    };
    ASSERT_TRUE(InstallHook());
    ASSERT_TRUE(StartEngine());
    ASSERT_NE(Manager(), nullptr);
    // The fixed groups are registered and the two modes' groups switched off.
    ASSERT_TRUE(PumpUntil([&] { return Asked(command.Activations(), {std::string(kSleeping) + ":0"}); }));
  }
  void TearDown() override {
    engine.reset();
    for (HWND window : m_windows) DestroyWindow(window);
    MervaloEngineFixture::TearDown();
  }

  CQxSpokenCommandManager* Manager() const { return dynamic_cast<CQxSpokenCommandManager*>(engine->GetCommandManager()); }
  CQxMvRecognizerApp& App() { return *engine->GetRecognizerApp(); }

  // A top-level edit window of the test with a menu bar of one item, destroyed at the end.
  HWND EditWithMenu(const char* item) {
    HMENU menu = CreateMenu();
    AppendMenuA(menu, MF_STRING, 1, item);
    HWND window = CreateWindowExA(0, "Edit", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, menu, nullptr, nullptr);
    m_windows.push_back(window);
    return window;
  }
  // The group names of the command recognizer's requests of id, in order.
  std::vector<std::string> Groups(unsigned long id) { return command.GroupNames(id); }
  // Whether every item of want is in got.
  static bool Asked(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    return std::all_of(want.begin(), want.end(),
                       [&](const std::string& w) { return std::find(got.begin(), got.end(), w) != got.end(); });
  }
  // Whether the bar was told call, with what it was told.
  ::testing::AssertionResult Told(const std::string& call) const {
    std::string told;
    for (const std::string& c : bar.calls) told += "\n  " + c;
    if (std::find(bar.calls.begin(), bar.calls.end(), call) != bar.calls.end())
      return ::testing::AssertionSuccess() << "told " << call << ":" << told;
    return ::testing::AssertionFailure() << "not told " << call << ", only:" << told;
  }
  static long Count(const std::vector<std::string>& list, const std::string& item) {
    return static_cast<long>(std::count(list.begin(), list.end(), item));
  }
  // The last activation the command recognizer was asked for group, or empty.
  std::string LastActivation(const std::string& group) {
    const std::vector<std::string> all = command.Activations();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->rfind(group + ":", 0) == 0) return *it;
    return std::string();
  }
  // Whether the last activation asked for group comes to be flag.
  bool Activated(const std::string& group, int flag) {
    const std::string want = group + ":" + std::to_string(flag);
    return PumpUntil([&] { return LastActivation(group) == want; });
  }
  // A dictation of a sound file that one aborting phrase ends; true once the recognizer is idle again.
  bool DictateAborter(std::vector<const char*> words) {
    dictation.Forget();
    dictation.Expect(QXRCG_START, {Plain(QXRCG_STARTED), {QXRCG_RESULT, [words](CQxMessage& m) {
                                                            CQxWordList list;
                                                            for (const char* word : words)
                                                              list.Append(CQxWord(word, 0, 0, 0));
                                                            m << CQxRecognitionResult() << list;
                                                          }}});
    if (App().StartRecognition("C:\\sound\\spell.wav") != 1) return false;
    return PumpUntil([&] {
      const Requests received = dictation.Received();
      return std::find(received.begin(), received.end(), Request(QXRCG_START)) != received.end() &&
             (App().GetState() == QXRA_READY || App().GetState() == QXRA_NO_DOCUMENT);
    });
  }

  // Whether the application listens for commands with nothing left to send: it is in command listening,
  // and the last request the command recognizer saw since the last Forget, besides the questions asked
  // here, is a start (or there is none). Two questions asked one after the other, each answered before
  // the next (the recognizer answers in order, the application reads in order), make sure that what
  // the replies before the first caused has reached the recognizer.
  bool Listening() {
    if (App().GetState() != QXRA_COMMAND_LISTENING) return false;
    for (int question = 0; question < 2; ++question) {
      CQxGrammarStringList sentences;
      App().WhatCanISay(sentences, kNavigation, 1);
    }
    const Requests received = command.Received();
    for (auto it = received.rbegin(); it != received.rend(); ++it)
      if (!(*it == Request(QXRCG_GRAMMAR_COMMANDS))) return *it == Request(QXRCG_START);
    return true;
  }
  bool AwaitListening() { return PumpUntil([&] { return Listening(); }); }

  int managers_made = 0;

 private:
  std::vector<HWND> m_windows;
};

TEST_F(MervaloEngineCommandsTest, OfThreeQueuedFocusChangesTheCommandsFollowOnlyTheLast) {
  const HWND windows[] = {EditWithMenu("&Alpha"), EditWithMenu("&Bravo"), EditWithMenu("&Charlie")};
  engine->EnterCommandMode();
  ASSERT_TRUE(AwaitListening());  // the start-up's own listening cycles end
  command.Forget();
  // As the hook posts them, one after another before the front-end runs.
  for (HWND window : windows) PostMessageA(bar.window, kQxTapSetFocus, reinterpret_cast<WPARAM>(window), 0);
  MSG message;
  while (PeekMessageA(&message, bar.window, kQxTapSetFocus, kQxTapSetFocus, PM_REMOVE))
    engine->OnUserSetFocus(reinterpret_cast<HWND>(message.wParam), message.lParam);

  EXPECT_EQ(Manager()->GetTopLevelWindow(), windows[2]);
  ASSERT_EQ(Manager()->GetMenuGroupCount(), 1u);
  EXPECT_EQ(Manager()->GetTopMenuGroup()->GetMenu(), GetMenu(windows[2]));
  ASSERT_TRUE(PumpUntil([&] { return command.Bodies(QXRCG_START).size() >= 1; }));
  ASSERT_TRUE(AwaitListening());  // another registration or cycle would have come before
  EXPECT_EQ(Count(Groups(QXRCG_ADD_GRAMMAR), "MenuBarCommands"), 1);
  EXPECT_EQ(command.Bodies(QXRCG_STOP).size(), 1u);
  EXPECT_EQ(command.Bodies(QXRCG_START).size(), 1u);
  EXPECT_EQ(App().GetState(), QXRA_COMMAND_LISTENING);
  // The window manager took each of them.
  CQxWindowManager* window_manager = engine->GetWindowManager();
  for (HWND window : windows) EXPECT_GE(window_manager->FindWindowHandleIndex(window), 0);
  ASSERT_NE(window_manager->GetFocussedWindowData(), nullptr);
  EXPECT_EQ(window_manager->GetFocussedWindowData()->GetHwnd(), windows[2]);
}

TEST_F(MervaloEngineCommandsTest, TheSpellingStopReasonAtTheEndOfARecognitionEntersSpelling) {
  // "spell that" leaves its stop reason behind; the modes it led to are left again.
  ASSERT_TRUE(DictateAborter({"spell", "that"}));
  ASSERT_TRUE(PumpUntil([&] { return engine->IsSpelling() == 1; }));
  engine->LeaveCommandMode(0);
  ASSERT_EQ(engine->IsSpelling(), 0);
  ASSERT_TRUE(Activated(kSpelling, 0)) << LastActivation(kSpelling);
  ASSERT_TRUE(Activated(kNavigation, 1)) << LastActivation(kNavigation);
  bar.calls.clear();
  command.Forget();

  engine->OnStateSet(QXRA_RECOGNISING, QXRA_READY);
  EXPECT_EQ(engine->IsSpelling(), 1);
  EXPECT_EQ(Manager()->IsSpellingMode(), 1);
  EXPECT_EQ(engine->IsAlwaysInCommandMode(), 1ul);
  EXPECT_EQ(bar.calls, (Calls{"OnCommandModeChanged 1", "OnSpellingChanged 1"}));
  // Only the spelling grammar listens.
  EXPECT_TRUE(Activated(kSpelling, 1)) << LastActivation(kSpelling);
  EXPECT_TRUE(Activated(kNavigation, 0)) << LastActivation(kNavigation);
}

TEST_F(MervaloEngineCommandsTest, AChangeOfUserKeepsTheModesForTheSameUserAndDropsThemForAnother) {
  const struct {
    const char* name;
    std::function<void(CQxMervaloEngine&)> enter;
    const char* group;
    const char* ended;  // what the bar is told when the mode goes
  } kCases[] = {
      {"spelling", [](CQxMervaloEngine& e) { e.StartSpelling(); }, kSpelling, "OnSpellingChanged 0"},
      {"sleeping", [](CQxMervaloEngine& e) { e.GoToSleep(); }, kSleeping, "OnSleepingChanged 0"},
  };
  const char* users[] = {"Bert", "Anna"};
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE(c.name);
    c.enter(*engine);
    const CQxSpokenCommandManager* before = Manager();
    ASSERT_EQ(before->IsSpellingMode() + before->IsSleepingMode(), 1);
    ASSERT_TRUE(AwaitListening());
    command.Forget();
    bar.calls.clear();

    engine->ChangeUser();  // the same user, settings changed
    EXPECT_EQ(Manager(), before);
    EXPECT_EQ(managers_made, static_cast<int>(i) + 1);
    EXPECT_EQ(engine->IsSpelling() + engine->IsSleeping(), 1);
    EXPECT_TRUE(AwaitListening());
    EXPECT_EQ(Count(Groups(QXRCG_REMOVE_GRAMMAR), c.group), 0);
    EXPECT_FALSE(Told(c.ended));

    bar.calls.clear();
    command.Forget();
    engine->SetCurrentUser(CQxUser(users[i], 0));
    EXPECT_EQ(managers_made, static_cast<int>(i) + 2);
    EXPECT_EQ(engine->IsSpelling(), 0);
    EXPECT_EQ(engine->IsSleeping(), 0);
    // The bar shows the mode gone; the new manager registered its groups with the mode's switched off.
    EXPECT_TRUE(Told(c.ended));
    EXPECT_TRUE(Activated(c.group, 0)) << LastActivation(c.group);
    // The mode can be entered again on the new manager.
    c.enter(*engine);
    EXPECT_EQ(engine->IsSpelling() + engine->IsSleeping(), 1);
    engine->LeaveCommandMode(0);
  }
}

}  // namespace
