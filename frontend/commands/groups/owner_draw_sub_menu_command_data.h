// CQxOwnerDrawSubMenuCommandData: the group of the shell's owner-drawn Start menu or one of its cascading
// submenus. Their items carry no text, so the spoken names come from the start-menu model (given in
// display order); the n-th speakable item (separators and disabled items not counted) gets the n-th name
// and is reached by arrow keys.
#ifndef FRONTEND_COMMANDS_GROUPS_OWNER_DRAW_SUB_MENU_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_OWNER_DRAW_SUB_MENU_COMMAND_DATA_H

#include "containers/chunk_value_list.h"
#include "frontend/commands/groups/menu_command_data.h"

class CQxOwnerDrawSubMenuCommandData : public CQxMenuCommandData {
 public:
  static constexpr const char* kStartName = "Start";
  // The name of a popup opened from a textless item of a group that has no names for it.
  static constexpr const char* kSubmenuName = "Submenu";

  // window: a window of the thread that owns popup (the task bar); names: the popup's item names;
  // parent_group: the group on top of the menu stack when the popup opened, or null.
  CQxOwnerDrawSubMenuCommandData(CQxMenuCommandExecuter* executer, HWND window, HMENU popup,
                                 const CQxChunkValueList<CQxString>& names, CQxMenuCommandData* parent_group);
  CQxString GetObjectType() const override { return "CQxOwnerDrawSubMenuCommandData"; }

  // The popup's name into *name: the text of the parent group's item that opens popup (its last "&"
  // removed); for a textless item the parent's name at the item's speakable index, or "Submenu" when the
  // parent has no name there (a plain menu group has none); "Start" without a parent group or a match. 1.
  static int FindName(HWND window, HMENU popup, CQxMenuCommandData* parent_group, CQxString* name);
  // Replaces the phrase list with one command per speakable item that has a name. 1; 0 (no commands)
  // when the popup cannot be read.
  int BuildMenuCommands(HMENU popup, HWND window, const CQxChunkValueList<CQxString>& names);

  const CQxChunkValueList<CQxString>& GetNames() const { return Names; }

 private:
  CQxChunkValueList<CQxString> Names{0, 16};
};

#endif  // FRONTEND_COMMANDS_GROUPS_OWNER_DRAW_SUB_MENU_COMMAND_DATA_H
