/*
 * Gives voice commands to a menu whose items have no text by pairing them with a supplied list of
 * names. The constructor first finds the popup's own name through the parent group's menu and sets
 * it as the title, then builds the phrases, which carry that title. FindName and BuildMenuCommands
 * both take an item's position less the separators and disabled items before it as its index in
 * the names, so the two must go on counting alike.
 */
#include "frontend/commands/groups/owner_draw_sub_menu_command_data.h"

#include "frontend/commands/groups/sub_menu_command_data.h"
#include "frontend/commands/menu_reader.h"

CQxOwnerDrawSubMenuCommandData::CQxOwnerDrawSubMenuCommandData(CQxMenuCommandExecuter* executer, HWND window,
                                                               HMENU popup,
                                                               const CQxChunkValueList<CQxString>& names,
                                                               CQxMenuCommandData* parent_group)
    : CQxMenuCommandData(popup, 0, executer), Names(names) {
  CQxString name;
  FindName(window, popup, parent_group, &name);
  SetName(QxSubMenuTitle(name));
  SetWindow(window);
  BuildMenuCommands(popup, window, Names);
}

int CQxOwnerDrawSubMenuCommandData::FindName(HWND window, HMENU popup, CQxMenuCommandData* parent_group,
                                             CQxString* name) {
  *name = kStartName;
  std::vector<QxMenuItem> items;
  // A parent menu that cannot be read is treated like a missing parent: the name stays "Start".
  if (parent_group == nullptr || !QxReadMenuItems(window, parent_group->GetMenu(), &items)) return 1;
  long skipped = 0;
  for (const QxMenuItem& item : items) {
    if (item.submenu != popup) {
      if (item.IsSeparator() || item.IsDisabled()) ++skipped;
      continue;
    }
    if (item.has_text) {
      *name = QxRemoveLastAmpersand(item.text);
      return 1;
    }
    // A textless item takes the parent's name for it; a parent without names (a plain menu group) or
    // without one at that index gives the popup a name of its own.
    const auto* owner_drawn = dynamic_cast<const CQxOwnerDrawSubMenuCommandData*>(parent_group);
    // This is the index under which the parent's own BuildMenuCommands looked up the item, so the
    // popup is titled with the name that was spoken to open it.
    const long index = item.position - skipped;
    if (owner_drawn != nullptr && index >= 0 && index < static_cast<long>(owner_drawn->Names.Length()))
      *name = owner_drawn->Names[index];
    else
      *name = kSubmenuName;
    return 1;
  }
  return 1;
}

int CQxOwnerDrawSubMenuCommandData::BuildMenuCommands(HMENU popup, HWND window,
                                                      const CQxChunkValueList<CQxString>& names) {
  std::vector<QxMenuItem> items;
  if (!QxReadMenuItems(window, popup, &items)) return 0;
  CQxCommandHolderList holders;
  long skipped = 0;
  for (const QxMenuItem& item : items) {
    if (item.IsSeparator() || item.IsDisabled()) {
      ++skipped;
      continue;
    }
    // With a separator at position 2, the item at position 3 gets index 3 - 1 = 2, so the names
    // need no gaps for separators.
    const long index = item.position - skipped;
    // Items past the end of the names get no command; the earlier ones keep theirs.
    if (index < 0 || index >= static_cast<long>(names.Length())) continue;
    holders.emplace_back(names[index], index, item.submenu != nullptr ? kQxOwnerDrawSubMenuKind : kQxOwnerDrawItemKind,
                         HandleToLong(window), GetName(), HandleToLong(popup), 0);
  }
  CreatePhraseList(holders, 1);
  return 1;
}
