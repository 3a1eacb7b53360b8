// CQxMenuCommandExecuter: the one executer of every menu group. It opens menus by Alt and their mnemonic
// letters, posts the command of a spoken item to the window the item's group was built for, presses a
// toolbar button by its command and moves to an owner-drawn item by arrow keys. Where the user is in the
// menus (the menu loop's window, whether a loop runs and whether it is a popup's) is shared by every
// instance and set by the spoken command manager; the stack of open menu groups is lent to it.
// User-interface thread only.
#ifndef FRONTEND_COMMANDS_GROUPS_MENU_COMMAND_EXECUTER_H
#define FRONTEND_COMMANDS_GROUPS_MENU_COMMAND_EXECUTER_H

#include <windows.h>

#include "frontend/commands/talking_command_executer.h"
#include "frontend/commands/groups/menu_stack.h"

// The kinds of the owner-drawn menu's items: one that opens a submenu, one that does not.
inline constexpr int kQxOwnerDrawSubMenuKind = 8;
inline constexpr int kQxOwnerDrawItemKind = 9;

class CQxMenuCommandExecuter : public CQxTalkingCommandExecuter {
 public:
  // A pause between releasing Alt and posting a menu item's command.
  static constexpr DWORD kPostPauseMs = 30;

  explicit CQxMenuCommandExecuter(CQxMenuStack* stack);
  CQxString GetObjectType() const override { return "CQxMenuCommandExecuter"; }
  CQxMenuCommandExecuter* Clone() const override { return new CQxMenuCommandExecuter(m_stack); }
  // Carries out a menu item, a menu, a toolbar button or an owner-drawn item: 1; 0 for other kinds.
  unsigned long ExecuteAfterSaid(CQxCommandResult& result) override;

  // The values shared by every instance: set at a menu loop's start (its window, 1, its popup flag as 0
  // or 1) and at its end (InMenu 0); MenuWindow keeps the last loop's window.
  static void SetMenuWindow(HWND window);
  static void SetInMenu(int in_menu);
  static void SetPopupMenu(int popup_menu);
  static HWND GetMenuWindow();
  static int GetInMenu();
  static int GetPopupMenu();

  CQxMenuStack* GetStack() const { return m_stack; }

  // Where the arrow keys stand in menu: items counted by position without separators, which the keys
  // pass over; disabled items count, since the keys stop on them although they have no index.
  struct ArrowStops {
    long highlighted;  // the highlighted item's stop; -1 with none highlighted
    long target;       // the stop of the item whose index among the speakable items is the one asked for
  };
  // The stops for the speakable item index; a menu that cannot be read gives highlighted 0 and target
  // index. owner: as for QxReadMenuItems.
  static ArrowStops GetArrowStops(HWND owner, HMENU menu, long index);

 private:
  // The window an item of menu, spoken from the group titled title, goes to: the window the group was
  // built for (found by its menu, else by its title) while it is a window, else the last menu loop's.
  HWND TargetWindow(HMENU menu, const CQxString& title) const;
  unsigned long ExecuteMenuItem(const CQxCommandResult& result);
  unsigned long ExecuteMenu(const CQxCommandResult& result);
  unsigned long ExecuteOwnerDrawItem(const CQxCommandResult& result);

  CQxMenuStack* m_stack;
};

#endif  // FRONTEND_COMMANDS_GROUPS_MENU_COMMAND_EXECUTER_H
