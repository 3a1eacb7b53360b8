// CQxMenuCommandData: the base of the groups over one Windows menu (the menu bar, a popup, the owner-drawn
// Start menu). It turns the menu's plain text items into commands: an item with a submenu opens it by its
// mnemonic letters, any other item posts its identifier. Submenus are not entered: a popup gets a group of
// its own when it opens. The executer is shared and lent; the derived groups set the title.
#ifndef FRONTEND_COMMANDS_GROUPS_MENU_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_MENU_COMMAND_DATA_H

#include <windows.h>

#include "frontend/commands/command_data.h"
#include "frontend/commands/groups/menu_command_executer.h"
#include "frontend/commands/menu_reader.h"

class CQxMenuCommandData : public CQxCommandData {
 public:
  // menu: the group's key; system_menu nonzero for a window's system menu.
  CQxMenuCommandData(HMENU menu, int system_menu, CQxMenuCommandExecuter* executer);
  CQxString GetObjectType() const override { return "CQxMenuCommandData"; }
  CQxTalkingCommandExecuter* GetExecuter() override { return m_executer; }

  // Replaces the phrase list with the plain text items of menu (a window of owner's thread owns it;
  // see QxReadMenuItems) and remembers owner as the group's window. 1; 0 and the phrase list untouched
  // when the menu cannot be read.
  int BuildMenuCommands(HMENU menu, HWND owner);

  HMENU GetMenu() const { return m_menu; }
  int GetSystemMenu() const { return m_system_menu; }
  // The window the group was built for (the menu's owner); null before a build.
  HWND GetWindow() const { return m_window; }

 protected:
  void SetWindow(HWND window) { m_window = window; }

 private:
  CQxMenuCommandExecuter* m_executer;
  HMENU m_menu;
  int m_system_menu;
  HWND m_window = nullptr;
};

// The holders of the plain text items among items of menu (items with type flags make none): an item
// with a submenu opens it (CT_Menu, extra owner), any other posts its identifier (CT_MenuItem, D menu, C2
// system_menu); each named title.
CQxCommandHolderList QxMenuItemHolders(const std::vector<QxMenuItem>& items, HMENU menu, HWND owner,
                                       const CQxString& title, int system_menu);

#endif  // FRONTEND_COMMANDS_GROUPS_MENU_COMMAND_DATA_H
