/*
 * Turns a spoken command code into synthetic input. A click is sent and returned from at once,
 * while keys are gathered in one QxKeyStrokes and sent together at the end. Codes that match no
 * branch, such as 13 to 20, leave with 0 before that send.
 */
#include "frontend/commands/groups/keyboard_mouse_commands.h"

#include "frontend/commands/key_strokes.h"

namespace {

constexpr WORD kSingleKeys[] = {VK_INSERT, VK_TAB,   VK_RETURN, VK_DELETE, VK_BACK,  VK_LEFT,
                                VK_RIGHT,  VK_UP,    VK_DOWN,   VK_SPACE,  VK_ESCAPE};
static_assert(std::size(kSingleKeys) == kQxLastSingleKey - kQxFirstSingleKey + 1);

// Button down, 50 ms, button up, where the mouse cursor is.
void Click(DWORD down, DWORD up) {
  mouse_event(down, 0, 0, 0, 0);
  Sleep(QxKeyStrokes::kWaitMs);
  mouse_event(up, 0, 0, 0, 0);
}

}  // namespace

unsigned long CQxKeyboardMouseCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxKeyboardMouseCommandExecuter::ExecuteAfterSaid");
  const long code = result.A().Integer();
  QxKeyStrokes keys;
  if (code == kQxRightClick) {
    Click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    return 1;
  }
  if (code == kQxLeftClick) {
    Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    return 1;
  }
  if (code >= kQxFirstSingleKey && code <= kQxLastSingleKey) {
    // The table order must follow the codes: code 5 gives index 3, VK_DELETE.
    keys.Tap(kSingleKeys[code - kQxFirstSingleKey]);
  } else if (code == kQxFunctionKeyOne) {
    keys.Repeat(VK_F1, 2);
  } else if (code >= kQxFunctionKeyTwo && code <= kQxFunctionKeyTwelve) {
    // Relies on the function key codes being consecutive: 25 gives VK_F2 + 3, which is VK_F5.
    keys.Tap(static_cast<WORD>(VK_F2 + (code - kQxFunctionKeyTwo)));
  } else {
    return 0;
  }
  keys.Send();
  return 1;
}

CQxKeyboardMouseCommandData::CQxKeyboardMouseCommandData(const CQxString& folder) {
  SetName(kTitle);
  SetGrammarFileName(FileBesideProgram(kGrammarFile, folder));
}
