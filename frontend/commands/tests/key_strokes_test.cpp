// The key-stroke primitives as event sequences, and the events a low-level hook sees when they are sent.
#include "frontend/commands/key_strokes.h"

#include <gtest/gtest.h>

#include "frontend/commands/tests/key_stroke_log.h"

namespace {

TEST(KeyStrokesTest, PrimitivesAsEventSequences) {
  const struct {
    const char* name;
    QxKeyStrokes keys;
    const char* want;
  } kCases[] = {
      {"press and release", QxKeyStrokes().Press(VK_SHIFT).Release(VK_SHIFT), "+Shift -Shift"},
      {"tap", QxKeyStrokes().Tap(VK_HOME), "+Home wait -Home"},
      {"chord", QxKeyStrokes().Chord(VK_CONTROL, VK_END), "+Ctrl wait +End wait -End wait -Ctrl"},
      {"repeat: no wait between taps", QxKeyStrokes().Repeat(VK_DOWN, 2), "+Down wait -Down +Down wait -Down"},
      {"repeat 0", QxKeyStrokes().Repeat(VK_DOWN, 0), ""},
      {"repeat negative", QxKeyStrokes().Repeat(VK_DOWN, -3), ""},
      {"a character with Shift", QxKeyStrokes().Character('A', 0x0141), "+Shift wait +A -A wait -Shift"},
      {"a character without a key", QxKeyStrokes().Character('\xE9', -1), "u+00E9 u-00E9"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QxDescribeKeys(c.keys.Events()), c.want);
  }
}

TEST(KeyStrokesTest, SentKeysReachTheSystemInOrderWithTheirWaits) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  QxKeyStrokes keys;
  keys.Press(VK_CONTROL).Wait().Repeat(VK_RIGHT, 2).Wait().Release(VK_CONTROL).Character('\xE9', -1);
  const ULONGLONG start = GetTickCount64();
  keys.Send();
  const ULONGLONG took = GetTickCount64() - start;
  std::vector<QxRecordedKey> seen;
  ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
  EXPECT_EQ(QxDescribeKeys(seen), "+Ctrl +Right -Right +Right -Right -Ctrl u+00E9 u-00E9");
  EXPECT_GE(took, 4 * QxKeyStrokes::kWaitMs - 10u);  // four waits
}

TEST(KeyStrokesTest, TheSinkTakesTheSequenceInsteadOfTheSystem) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  {
    QxKeyStrokeLog log;
    QxKeyStrokes().Tap(VK_F1).Send();
    EXPECT_EQ(log.Take(), "+F1 wait -F1");
  }
  std::vector<QxRecordedKey> seen;
  ASSERT_TRUE(recorder.TakeUntilMarker(&seen));
  EXPECT_EQ(QxDescribeKeys(seen), "");
}

}  // namespace
