/*
 * Names a popup's command group and has the base class build its commands. The constructor looks
 * up the name in the parent menu, sets the title and then reads the popup itself.
 */
#include "frontend/commands/groups/sub_menu_command_data.h"

#include "frontend/commands/menu_reader.h"

CQxString QxSubMenuTitle(const CQxString& name) { return CQxString("Menu-") + name; }

// One ampersand at most is removed: "&File" becomes "File" and "R&&D" becomes "R&D".
CQxString QxRemoveLastAmpersand(const CQxString& text) {
  std::string bytes = text.str();
  const std::size_t last = bytes.rfind('&');
  if (last != std::string::npos) bytes.erase(last, 1);
  return bytes;
}

CQxSubMenuCommandData::CQxSubMenuCommandData(CQxMenuCommandExecuter* executer, HWND window, HMENU popup,
                                             int system_menu, HMENU parent_menu)
    : CQxMenuCommandData(popup, system_menu, executer) {
  CQxString name;
  FindName(window, popup, parent_menu, &name);
  SetName(QxSubMenuTitle(name));
  // The window is set by an answered read only: a group without one was not built.
  BuildMenuCommands(popup, window);
}

int CQxSubMenuCommandData::FindName(HWND window, HMENU popup, HMENU parent_menu, CQxString* name) {
  *name = kContextName;
  std::vector<QxMenuItem> items;
  // The fallback name is already set here, so a missing handle or a failed read still leaves a
  // usable title.
  if (popup == nullptr || parent_menu == nullptr || !QxReadMenuItems(window, parent_menu, &items)) return 1;
  for (const QxMenuItem& item : items) {
    if (item.submenu == popup) {
      *name = QxRemoveLastAmpersand(item.text);
      break;
    }
  }
  return 1;
}
