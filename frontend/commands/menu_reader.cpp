/*
 * Reads a menu's items into QxMenuItem records, whichever process the menu belongs to.
 * QxReadMenuItems picks the route: the Win32 menu functions for a menu without an owner window or
 * of this process, the hook library's ReadTargetMenu entry for another program's. Both routes fill
 * a local list and move it to the caller only on success, so a failed read leaves the caller's
 * items unchanged.
 */
#include "frontend/commands/menu_reader.h"

#include "clients/dictalink/mv_tracer.h"
#include "frontend/commands/other_program_message.h"

namespace {

// The most items read from another program's menu.
constexpr int kTargetMenuCapacity = 1024;

// MFT_STRING is 0 and cannot be tested as a bit, so a text item is known by the absence of the
// other kinds.
bool IsTextItem(UINT type) { return (type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)) == 0; }

bool ReadOwnMenu(HMENU menu, std::vector<QxMenuItem>* items) {
  const int count = GetMenuItemCount(menu);
  if (count < 0) return false;
  std::vector<QxMenuItem> read;
  for (int position = 0; position < count; ++position) {
    char text[kQxItemTextSize] = {};
    // Set up anew for each item because GetMenuItemInfoA writes to the structure: cch comes back
    // as the text's length and would shrink the room for the next item.
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
    info.dwTypeData = text;
    info.cch = kQxItemTextSize;
    // An item that cannot be read is skipped, but the later ones keep their true menu positions,
    // so an item's index in the list may be lower than its position.
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info)) continue;
    QxMenuItem item;
    item.position = position;
    item.type = info.fType;
    item.state = info.fState;
    item.id = info.wID;
    item.submenu = info.hSubMenu;
    item.has_text = IsTextItem(info.fType);
    text[kQxItemTextSize - 1] = 0;
    if (item.has_text) item.text = text;
    read.push_back(item);
  }
  *items = std::move(read);
  return true;
}

bool ReadTargetMenu(HWND owner, HMENU menu, std::vector<QxMenuItem>* items, const CQxString& hook_library) {
  CQxMvTracer trace("QxReadMenuItems");
  // The function called below lives in this library, so the object has to last until the call has
  // returned.
  const CQxWindowsDLL library(hook_library);
  const auto read_menu = reinterpret_cast<decltype(&::ReadTargetMenu)>(library.GetFuncAddress("ReadTargetMenu"));
  if (read_menu == nullptr) {
    trace.Log(CQxMvTracer::kErrors, "no ReadTargetMenu in %s: another program's menu cannot be read",
              hook_library.GetText());
    return false;
  }
  std::vector<QxTapMenuItem> answer(kTargetMenuCapacity);
  const int count = read_menu(owner, menu, QxOtherProgramWaitMs(kQxMenuReadTimeoutMs), answer.data(),
                              kTargetMenuCapacity);
  // Only a negative count is a failure; 0 is an empty menu and succeeds with an empty list.
  if (count < 0) {
    trace.Log(CQxMvTracer::kErrors, "menu %p of window %p not read", static_cast<void*>(menu),
              static_cast<void*>(owner));
    return false;
  }
  std::vector<QxMenuItem> read;
  for (int position = 0; position < count; ++position) {
    const QxTapMenuItem& given = answer[position];
    QxMenuItem item;
    item.position = position;
    item.type = given.type;
    item.state = given.state;
    item.id = given.id;
    // The submenu handle arrives as a plain integer and is brought to pointer width before it
    // becomes a handle again.
    item.submenu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(given.submenu));
    item.has_text = IsTextItem(given.type);
    if (item.has_text) item.text = CQxString(given.text);
    read.push_back(item);
  }
  *items = std::move(read);
  return true;
}

}  // namespace

bool QxReadMenuItems(HWND owner, HMENU menu, std::vector<QxMenuItem>* items, const CQxString& hook_library) {
  if (menu == nullptr) return false;
  if (owner == nullptr) return ReadOwnMenu(menu, items);
  DWORD process_id = 0;
  // A return of 0 means the window no longer exists. It is tested first because process_id would
  // then say nothing about the owner.
  if (GetWindowThreadProcessId(owner, &process_id) == 0) {
    CQxMvTracer("QxReadMenuItems").Log(CQxMvTracer::kErrors, "window %p is gone: menu not read",
                                       static_cast<void*>(owner));
    return false;
  }
  if (process_id == GetCurrentProcessId()) return ReadOwnMenu(menu, items);
  return ReadTargetMenu(owner, menu, items, hook_library);
}
