// The cursor-movement executer: each command's keys, in order with their waits, and what a low-level
// hook sees of one.
#include "frontend/commands/groups/cursor_movement_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "frontend/app/text_wnd.h"

#include "frontend/commands/groups/testing/command_result_maker.h"
#include "frontend/commands/testing/key_stroke_log.h"

namespace {

// In the expected texts "+" is a key pressed, "-" a key released and "wait" a pause between them.
// The order matters: Ctrl has to be down before the arrow and come up after it.
TEST(CursorMovementCommandsTest, EachCommandsKeys) {
  // A is the command, B the unit and E the count. "A=0 B=2 E=3" presses Down three times, and a
  // count of 0 presses nothing yet still answers 1. So does a unit that the command doesn't know,
  // such as B=7 for A=1. Only an A outside the table, 12 or -1, answers 0. For A=10 and B=3 Ctrl
  // is held once around all the arrows.
  const struct {
    const char* annotations;
    unsigned long result;
    const char* keys;
  } kCases[] = {
      {"A=0 B=1 E=2", 1, "+PgDn wait -PgDn +PgDn wait -PgDn"},
      {"A=0 B=2 E=3", 1, "+Down wait -Down +Down wait -Down +Down wait -Down"},
      {"A=0 B=2 E=0", 1, ""},
      {"A=0 B=3 E=2", 1, ""},
      {"A=1 B=1 E=1", 1, "+PgUp wait -PgUp"},
      {"A=1 B=2 E=2", 1, "+Up wait -Up +Up wait -Up"},
      {"A=1 B=7 E=2", 1, ""},
      {"A=2", 1, "+Ctrl wait +Home wait -Home wait -Ctrl"},
      {"A=3", 1, "+Ctrl wait +End wait -End wait -Ctrl"},
      {"A=4 B=2 E=5", 1, "+Home wait -Home"},
      {"A=5", 1, "+End wait -End"},
      {"A=6", 1, "+Down wait -Down +Home wait -Home"},
      {"A=7", 1, "+Up wait -Up +Home wait -Home"},
      {"A=8", 1, "+Ctrl wait +Right wait -Right wait -Ctrl"},
      {"A=9", 1, "+Ctrl wait +Left wait -Left wait -Ctrl"},
      {"A=10 B=3 E=2", 1, "+Ctrl wait +Right wait -Right +Right wait -Right wait -Ctrl"},
      {"A=10 B=1 E=2", 1, "wait +Right wait -Right +Right wait -Right"},
      {"A=11 B=3 E=1", 1, "+Ctrl wait +Left wait -Left wait -Ctrl"},
      {"A=11 B=4 E=2", 1, "wait +Left wait -Left +Left wait -Left"},
      {"A=12 B=2 E=2", 0, ""},
      {"A=-1", 0, ""},
  };
  CQxCursorMovementCommandExecuter executer;
  QxKeyStrokeLog log;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.annotations);
    CQxCommandResult result = QxMakeCommandResult(c.annotations);
    EXPECT_EQ(executer.ExecuteAfterSaid(result), c.result);
    // Taken after each case, so that the next one starts with an empty log.
    EXPECT_EQ(log.Take(), c.keys);
  }
}

// The whole way of a recognised command, hint and speech included, to the keys the system sees; the
// time to the first key for the benchmark.
TEST(CursorMovementCommandsTest, AWordWiseMoveReachesTheSystem) {
  // The recorder has to be in place before the command runs, or the first keys would be missed.
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  // The group is a temporary that ends with this statement, so the test keeps a clone of its
  // executer.
  std::unique_ptr<CQxTalkingCommandExecuter> executer(CQxCursorMovementCommandData().GetExecuter()->Clone());
  CQxCommandResult result = QxMakeCommandResult("A=10 B=3 E=2", "move right two words");
  const DWORD start = GetTickCount();
  EXPECT_EQ(executer->Execute(result), 1u);
  std::vector<QxRecordedKey> seen;
  ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
  // The waits don't appear here, as the recorder sees only key events.
  EXPECT_EQ(QxDescribeKeys(seen), "+Ctrl +Right -Right +Right -Right -Ctrl");
  if (!seen.empty()) std::printf("command to its first key event: %lu ms\n", seen.front().time_ms - start);
  // Takes away the hint that the command showed.
  HideCommandHint();
}

}  // namespace
