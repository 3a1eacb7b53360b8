// The watch over the front-end's hook: its looks over a run of the library's answers.
#include "frontend/app/hook_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/basalk/message_box.h"

namespace {

// The library's answers, one per look.
std::vector<int> g_answers;
std::size_t g_next = 0;
int Answer() { return g_next < g_answers.size() ? g_answers[g_next++] : 1; }

// A box at the first look that finds the hook cut, none while it stays cut, another once it was found
// whole in between; none once the window the hook reports to is gone.
TEST(HookWatchTest, CutHookIsToldOnceUntilFoundWholeAgain) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    bool owner_gone;
    int want_boxes;
  };
  const Case kCases[] = {
      {"whole throughout", {1, 1, 1}, false, 0},
      {"cut and staying cut", {1, 0, 0, 0}, false, 1},
      {"cut, whole, cut again", {0, 1, 0}, false, 2},
      {"owner gone", {0, 0}, true, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> boxes;
    QxSetMessageBoxHook([&](const char* text, const char* caption, unsigned int) {
      boxes.push_back(std::string(caption) + ": " + text);
      return IDOK;
    });
    g_answers = c.answers;
    g_next = 0;
    const HWND owner = CreateWindowA("Static", "bar", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    {
      // A period no test waits for: the looks are the test's.
      CQxHookWatch watch(&Answer, owner, 3600000);
      if (c.owner_gone) DestroyWindow(owner);
      for (std::size_t i = 0; i < c.answers.size(); ++i) watch.Look();
    }
    if (!c.owner_gone) DestroyWindow(owner);
    QxSetMessageBoxHook({});
    EXPECT_EQ(static_cast<int>(boxes.size()), c.want_boxes);
    for (const std::string& box : boxes)
      EXPECT_EQ(box, std::string(kQxHookCutCaption) + ": " + kQxHookCutText);
  }
}

}  // namespace
