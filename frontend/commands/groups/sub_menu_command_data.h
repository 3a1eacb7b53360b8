// CQxSubMenuCommandData: the group of a popup menu with ordinary text items (a submenu of a menu bar, a
// context menu), titled "Menu-" and the name of the popup: the text of the parent menu's item that opens
// it (its last "&" removed), or "Context" without one.
#ifndef FRONTEND_COMMANDS_GROUPS_SUB_MENU_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_SUB_MENU_COMMAND_DATA_H

#include "frontend/commands/groups/menu_command_data.h"

// A title of a popup group: "Menu-" + name.
CQxString QxSubMenuTitle(const CQxString& name);
// text without its last "&".
CQxString QxRemoveLastAmpersand(const CQxString& text);

class CQxSubMenuCommandData : public CQxMenuCommandData {
 public:
  static constexpr const char* kContextName = "Context";

  // window: a window of the thread that owns popup; system_menu: the flag of the popup notification;
  // parent_menu: the menu whose item opened popup (the top group's key), or null. The group's window is
  // window once popup was read; null (no commands) when it could not be (see BuildMenuCommands).
  CQxSubMenuCommandData(CQxMenuCommandExecuter* executer, HWND window, HMENU popup, int system_menu,
                        HMENU parent_menu);
  CQxString GetObjectType() const override { return "CQxSubMenuCommandData"; }

  // The popup's name into *name: the text of parent_menu's item whose submenu is popup without its last
  // "&", or "Context" without a match or a handle. 1.
  static int FindName(HWND window, HMENU popup, HMENU parent_menu, CQxString* name);
};

#endif  // FRONTEND_COMMANDS_GROUPS_SUB_MENU_COMMAND_DATA_H
