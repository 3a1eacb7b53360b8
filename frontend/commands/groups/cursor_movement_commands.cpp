/*
 * Turns a recognized cursor command into key strokes. A picks the movement, B the unit and the
 * first argument the repeat count; the movements with a fixed target ignore the last two. The
 * switch only collects keys, and one Send at the end plays them, so an unknown A returns 0 with
 * nothing sent.
 */
#include "frontend/commands/groups/cursor_movement_commands.h"

#include "frontend/commands/key_strokes.h"

namespace {

constexpr long kPages = 1;
constexpr long kLines = 2;
constexpr long kWords = 3;

// The keys of a horizontal move: word-wise with Ctrl held around the repeats, else character-wise.
void MoveHorizontally(WORD key, long unit, long count, QxKeyStrokes* keys) {
  if (unit == kWords) {
    // Two words to the right become Ctrl down, Right twice, Ctrl up. The release has to follow the
    // repeats, or Ctrl would stay held for later input.
    keys->Press(VK_CONTROL).Wait().Repeat(key, count).Wait().Release(VK_CONTROL);
  } else {
    keys->Wait().Repeat(key, count);
  }
}

}  // namespace

CQxCursorMovementCommandData::CQxCursorMovementCommandData(const CQxString& folder) {
  SetName(kTitle);
  SetGrammarFileName(FileBesideProgram(kGrammarFile, folder));
}

unsigned long CQxCursorMovementCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxCursorMovementCommandExecuter::ExecuteAfterSaid");
  const long unit = result.B().Integer();
  const long count = result.Arg(0).Integer();
  QxKeyStrokes keys;
  switch (result.A().Integer()) {
    case 0:
      if (unit == kPages) keys.Repeat(VK_NEXT, count);
      if (unit == kLines) keys.Repeat(VK_DOWN, count);
      break;
    case 1:
      if (unit == kPages) keys.Repeat(VK_PRIOR, count);
      if (unit == kLines) keys.Repeat(VK_UP, count);
      break;
    case 2:
      keys.Chord(VK_CONTROL, VK_HOME);
      break;
    case 3:
      keys.Chord(VK_CONTROL, VK_END);
      break;
    case 4:
      keys.Tap(VK_HOME);
      break;
    case 5:
      keys.Tap(VK_END);
      break;
    case 6:
      // Home after the line change puts the caret at the start of the next line, whatever its
      // column was.
      keys.Tap(VK_DOWN).Tap(VK_HOME);
      break;
    case 7:
      keys.Tap(VK_UP).Tap(VK_HOME);
      break;
    case 8:
      keys.Chord(VK_CONTROL, VK_RIGHT);
      break;
    case 9:
      keys.Chord(VK_CONTROL, VK_LEFT);
      break;
    case 10:
      MoveHorizontally(VK_RIGHT, unit, count, &keys);
      break;
    case 11:
      MoveHorizontally(VK_LEFT, unit, count, &keys);
      break;
    default:
      return 0;
  }
  keys.Send();
  return 1;
}
