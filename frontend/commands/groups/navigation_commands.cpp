/*
 * Turns a recognised navigation phrase into key strokes, or hands it to the cursor-movement
 * executer. The code in A decides: movement codes return at once, key codes fill one key sequence
 * that the single Send at the end delivers, and an unknown code leaves before that Send.
 */
#include "frontend/commands/groups/navigation_commands.h"

#include "frontend/commands/key_strokes.h"

unsigned long CQxNavigationCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxNavigationCommandExecuter::ExecuteAfterSaid");
  QxKeyStrokes keys;
  switch (result.A().Integer()) {
    case 0: case 1: case 4: case 5: case 10: case 11:
      m_cursor_movement.ExecuteAfterSaid(result);
      return 1;
    case 100: case 109: keys.Tap(VK_SPACE); break;
    case 101: keys.Chord(VK_MENU, VK_DOWN); break;
    case 102: keys.Tap(VK_ESCAPE); break;
    case 103: keys.Tap(VK_TAB); break;
    case 104: keys.Chord(VK_SHIFT, VK_TAB); break;
    case 105: keys.Chord(VK_CONTROL, VK_TAB); break;
    case 106:
      // Control goes down after Shift and comes up before it, so both are held while Tab is
      // tapped.
      keys.Press(VK_SHIFT).Wait().Press(VK_CONTROL).Wait().Tap(VK_TAB).Wait().Release(VK_CONTROL).Wait()
          .Release(VK_SHIFT);
      break;
    case 107: keys.Tap(VK_RETURN); break;
    case 108: keys.Tap(VK_APPS); break;
    default: return 0;
  }
  keys.Send();
  return 1;
}

CQxNavigationCommandData::CQxNavigationCommandData(const CQxString& folder) {
  SetName(kTitle);
  SetGrammarFileName(FileBesideProgram(kGrammarFile, folder));
}
