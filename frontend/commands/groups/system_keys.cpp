/*
 * Translates command numbers into key sequences that the caller sends afterwards. Modifiers go
 * down first, stay held around the taps and are let go at the end, with waits between the steps.
 */
#include "frontend/commands/groups/system_keys.h"

namespace {

// Every press of these sequences is followed by a wait, but the quick Space of the document control menu.
QxKeyStrokes& PressAndWait(WORD key, QxKeyStrokes* keys) { return keys->Press(key).Wait(); }

// The shift state in the high byte is dropped, so the letter's bare key is struck.
WORD LetterKey(char letter, const QxKeyScan& key_scan) { return LOBYTE(key_scan(letter)); }

// Minimise, maximise and restore choose the letter of the window's control menu.
constexpr char kWindowMenuLetters[] = {'n', 'x', 'r'};

}  // namespace

bool QxAddSystemCommandKeys(long command, const QxKeyScan& key_scan, QxKeyStrokes* keys) {
  switch (command) {
    case kQxMinimizeProgram:
    case kQxMaximizeProgram:
    case kQxRestoreProgram:
      PressAndWait(VK_MENU, keys);
      keys->Tap(VK_SPACE);
      // The subtraction needs the three commands numbered consecutively in the order of the
      // letters: restore is minimise plus 2 and picks 'r'.
      keys->Tap(LetterKey(kWindowMenuLetters[command - kQxMinimizeProgram], key_scan));
      keys->Wait().Release(VK_MENU);
      return true;
    case kQxCloseProgram:
      PressAndWait(VK_MENU, keys);
      keys->Tap(VK_F4).Wait().Release(VK_MENU);
      return true;
    case kQxMinimizeDocument:
    case kQxMaximizeDocument:
    case kQxRestoreDocument:
      PressAndWait(VK_MENU, keys);
      keys->Tap(VK_SPACE);
      // Right moves on from the program's menu that Alt and Space opened; this step is all that
      // differs from the program commands above.
      keys->Tap(VK_RIGHT);
      keys->Tap(LetterKey(kWindowMenuLetters[command - kQxMinimizeDocument], key_scan));
      keys->Wait().Release(VK_MENU);
      return true;
    case kQxCloseDocument:
    case kQxNextDocument:
      PressAndWait(VK_CONTROL, keys);
      keys->Tap(command == kQxCloseDocument ? VK_F4 : VK_TAB).Wait().Release(VK_CONTROL);
      return true;
    case kQxPreviousDocument:
      PressAndWait(VK_CONTROL, keys);
      PressAndWait(VK_SHIFT, keys);
      // Shift was pressed last and is released first, inside the hold of Ctrl.
      keys->Tap(VK_TAB).Wait().Release(VK_SHIFT).Wait().Release(VK_CONTROL);
      return true;
    case kQxControlMenu:
      PressAndWait(VK_MENU, keys);
      keys->Tap(VK_SPACE).Wait().Release(VK_MENU);
      return true;
    case kQxDocumentControlMenu:
      PressAndWait(VK_MENU, keys).Press(VK_SPACE).Release(VK_SPACE);
      keys->Tap(VK_RIGHT).Wait().Release(VK_MENU);
      return true;
    case kQxStartMenu:
      keys->Tap(VK_LWIN);
      return true;
    case kQxContextMenu:
      keys->Tap(VK_APPS);
      return true;
    case kQxExitMenu:
      PressAndWait(VK_MENU, keys).Release(VK_MENU);
      return true;
    default:
      // Nothing has been appended for an unknown number, so the caller can drop the list.
      return false;
  }
}

void QxAddProgramSwitchKeys(bool previous, int tab_count, QxKeyStrokes* keys) {
  PressAndWait(VK_MENU, keys);
  if (previous) keys->Press(VK_SHIFT);
  keys->Wait();
  // Alt stays down over all the Tabs, because letting it go ends the switcher and picks the
  // window; a tab_count of 3 moves three steps in one hold.
  for (int i = 0; i < tab_count; ++i) keys->Tap(VK_TAB);
  if (previous) keys->Wait();
  keys->Release(VK_SHIFT).Wait().Release(VK_MENU);
}
