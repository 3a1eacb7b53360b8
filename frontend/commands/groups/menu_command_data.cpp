/*
 * Reads a menu through QxReadMenuItems, turns its plain text items into command holders and
 * installs them as the group's phrases. The conversion is a free function that depends only on its
 * arguments.
 */
#include "frontend/commands/groups/menu_command_data.h"


CQxMenuCommandData::CQxMenuCommandData(HMENU menu, int system_menu, CQxMenuCommandExecuter* executer)
    : m_executer(executer), m_menu(menu), m_system_menu(system_menu) {}

int CQxMenuCommandData::BuildMenuCommands(HMENU menu, HWND owner) {
  std::vector<QxMenuItem> items;
  if (!QxReadMenuItems(owner, menu, &items)) return 0;
  // Set only after a successful read, so a failed build keeps the earlier window as well as the
  // earlier phrases.
  m_window = owner;
  CreatePhraseList(QxMenuItemHolders(items, menu, owner, GetName(), m_system_menu), 1);
  return 1;
}

CQxCommandHolderList QxMenuItemHolders(const std::vector<QxMenuItem>& items, HMENU menu, HWND owner,
                                       const CQxString& title, int system_menu) {
  CQxCommandHolderList holders;
  for (const QxMenuItem& item : items) {
    // Only plain text items: separators, bitmaps, owner-drawn, radio-check and break items have type flags.
    if (item.type != MFT_STRING) continue;
    const bool opens_menu = item.submenu != nullptr;
    // Only an item that posts its identifier carries the menu handle, which the executer needs to
    // find the group and recheck the item's state.
    holders.emplace_back(item.text, static_cast<long>(item.id), opens_menu ? CT_Menu : CT_MenuItem,
                         HandleToLong(owner), title, opens_menu ? 0 : HandleToLong(menu), system_menu);
  }
  return holders;
}
