// What each text target answers to the library's capability queries.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/commands/dummy_window.h"
#include "frontend/commands/edit_window.h"
#include "frontend/commands/paint_brush_edit_window.h"
#include "frontend/commands/selecting_edit_window.h"
#include "frontend/commands/tests/own_windows.h"
#include "frontend/commands/type_window.h"

namespace {

// One real edit control serves all targets that take a window, so differences in the answers come
// from the target classes and not from the window.
TEST(TextTargetCapabilitiesTest, EachTargetAnswersItsKindAndCapabilities) {
  QxOwnEdit edit(false);
  const HWND window = edit.Window();
  const struct {
    const char* name;
    std::unique_ptr<CQxWindow> target;
    // Kind and capabilities are independent answers: CQxDummyWindow has kind 2 like the key-stroke
    // targets but says it can select, and CQxPaintBrushEditWindow has kind 1 but can't read text.
    int kind, can_select, can_read_text, direct_edit;
  } kTargets[] = {
      {"CQxEditWindow", std::make_unique<CQxEditWindow>(window, 0), 1, 1, 1, 1},
      {"CQxPaintBrushEditWindow", std::make_unique<CQxPaintBrushEditWindow>(window), 1, 1, 0, 0},
      {"CQxSelectingEditWindow", std::make_unique<CQxSelectingEditWindow>(window), 1, 1, 1, 1},
      {"CQxTypeWindow", std::make_unique<CQxTypeWindow>(window), 2, 0, 0, 0},
      {"CQxTypeReturnWindow", std::make_unique<CQxTypeReturnWindow>(window), 2, 0, 0, 0},
      {"CQxDummyWindow", std::make_unique<CQxDummyWindow>(), 2, 1, 0, 0},
  };
  for (const auto& t : kTargets) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.target->GetObjectType(), CQxString(t.name));
    EXPECT_EQ(t.target->GetTargetKind(), t.kind);
    EXPECT_EQ(t.target->CanSelect(), t.can_select);
    EXPECT_EQ(t.target->CanReadText(), t.can_read_text);
    EXPECT_EQ(t.target->IsDirectEdit(), t.direct_edit);
    // None of these targets gives out a pointer to its text, not even those that can read it.
    EXPECT_EQ(t.target->GetTextPtr(), nullptr);
  }
}

TEST(TextTargetCapabilitiesTest, TargetsWithoutTextReadNothing) {
  CQxDummyWindow dummy;
  // Made without a window, so the queries below have to answer with nothing behind them.
  CQxTypeWindow type(nullptr);
  CQxWindow* const kTargets[] = {&dummy, &type};
  for (CQxWindow* target : kTargets) {
    SCOPED_TRACE(target->GetObjectType().GetText());
    // Filled with a visible character, so that a write to the buffer and a missing terminator can
    // both be seen.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(target->GetText(buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x') << "a zero-sized buffer was written";
    EXPECT_EQ(target->GetText(buffer, sizeof(buffer)), 0);
    // With room in the buffer, "no text" still has to be a terminated empty string.
    EXPECT_EQ(buffer[0], 0);
    // A start value that no selection has shows that both ends are really set to 0, not left as
    // they were.
    long start = -7, end = -7;
    target->GetSelection(&start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(target->GetTextLen(), 0);
  }
}

}  // namespace
