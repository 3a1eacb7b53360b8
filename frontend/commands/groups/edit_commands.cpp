#include "frontend/commands/groups/edit_commands.h"

#include "frontend/commands/key_strokes.h"

namespace {

// An unassigned virtual key. Tapped while Alt is down, it makes the Alt release part of a chord: the
// edit control takes Alt+Backspace without the default handling seeing it, and under Wine the release
// then counts as Alt pressed alone, which puts the window's menu bar in menu mode and takes the next
// commands' keys.
constexpr WORD kMenuMaskKey = 0xE8;

// The virtual key of a lower-case letter in the current layout.
WORD LetterKey(char letter) { return static_cast<WORD>(LOBYTE(VkKeyScanA(letter))); }

}  // namespace

unsigned long CQxEditCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxEditCommandExecuter::ExecuteAfterSaid");
  QxKeyStrokes keys;
  switch (result.B().Integer()) {
    case 0: keys.Chord(VK_CONTROL, LetterKey('c')); break;
    case 1: keys.Chord(VK_CONTROL, LetterKey('x')); break;
    case 2: keys.Chord(VK_CONTROL, LetterKey('v')); break;
    case 3: keys.Tap(VK_DELETE); break;
    case 4: keys.Press(VK_MENU).Wait().Tap(VK_BACK).Tap(kMenuMaskKey).Wait().Release(VK_MENU); break;
    default: return 0;
  }
  keys.Send();
  return 1;
}

CQxEditCommandData::CQxEditCommandData(const CQxString& folder) {
  SetName(kTitle);
  ReadPhraseList(FileBesideProgram(kPhraseFile, folder), {std::begin(kQxEditCommands), std::end(kQxEditCommands)});
}
