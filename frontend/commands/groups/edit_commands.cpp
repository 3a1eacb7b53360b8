/*
 * Maps the spoken command's index B to a key stroke and sends it to the focused window; the cases
 * must keep the order of kQxEditCommands, which the constructor passes on with the phrase file.
 */
#include "frontend/commands/groups/edit_commands.h"

#include "frontend/commands/key_strokes.h"

namespace {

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
    // Alt+Backspace is the older Windows shortcut for undo and needs no letter key from the
    // layout.
    case 4: keys.Chord(VK_MENU, VK_BACK); break;
    default: return 0;
  }
  keys.Send();
  return 1;
}

CQxEditCommandData::CQxEditCommandData(const CQxString& folder) {
  SetName(kTitle);
  ReadPhraseList(FileBesideProgram(kPhraseFile, folder), {std::begin(kQxEditCommands), std::end(kQxEditCommands)});
}
