// QxReadMenuItems: the one way the voice commands read a menu. A menu of the front-end's own process is
// read by direct calls; a menu of another program cannot be read from outside (under Wine
// GetMenuItemCount answers -1 and GetMenuItemInfoA fails with error 1456 across processes), so it is read
// inside that program by the hook library's in-target request. Either way each item holds what
// GetMenuItemInfoA gives for MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE with a 256-character text.
#ifndef FRONTEND_COMMANDS_MENU_READER_H
#define FRONTEND_COMMANDS_MENU_READER_H

#include <windows.h>

#include <vector>

#include "platform/basalk.h"
#include "platform/focustap.h"

// How long a program is given to answer an in-target read.
inline constexpr unsigned kQxMenuReadTimeoutMs = 200;

struct QxMenuItem {
  int position = 0;  // the item's position in its menu
  UINT type = 0;
  UINT state = 0;
  UINT id = 0;
  HMENU submenu = nullptr;
  // False for separators, bitmaps and owner-drawn items, whose text field carries no text.
  bool has_text = false;
  CQxString text;  // at most 255 characters

  bool IsSeparator() const { return (type & MFT_SEPARATOR) != 0; }
  // Grayed or disabled: either of the two low state bits.
  bool IsDisabled() const { return (state & 0x3) != 0; }
};

// Reads the items of menu, in position order. owner is a window of the thread that owns the menu; null or
// a window of this process reads directly. Items that cannot be read are left out (the others keep their
// positions). False (items untouched) when the item count cannot be read: no menu, a vanished one, or a
// program that does not answer within kQxMenuReadTimeoutMs (or the budget for another program's answer,
// other_program_message.h, when longer). hook_library: the hook library's absolute
// path, loaded only for another process's menu.
bool QxReadMenuItems(HWND owner, HMENU menu, std::vector<QxMenuItem>* items,
                     const CQxString& hook_library = QxGetProgramFolder() + CQxString(kQxFocustapLibrary));

#endif  // FRONTEND_COMMANDS_MENU_READER_H
