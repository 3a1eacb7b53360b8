// CQxMenuPopupPath: the chain of the task bar's owner-drawn popup menus opened one from another, the
// Start menu first. Their items carry no text, so the popup's place in the chain (the position of each
// popup's item among the speakable items of the menu before it) is what names its items through the
// start-menu model. Room for kCapacity menus: a popup that would go beyond is not added.
#ifndef FRONTEND_COMMANDS_MENU_POPUP_PATH_H
#define FRONTEND_COMMANDS_MENU_POPUP_PATH_H

#include <windows.h>

#include <functional>
#include <vector>

#include "frontend/commands/menu_reader.h"

class CQxMenuPopupPath {
 public:
  static constexpr unsigned long kCapacity = 100;
  // Reads a menu's items (QxReadMenuItems for the menus' owner); false when it cannot.
  using ReadItems = std::function<bool(HMENU menu, std::vector<QxMenuItem>* items)>;

  void Clear() { m_menus.clear(); }
  unsigned long GetLength() const { return static_cast<unsigned long>(m_menus.size()); }
  HMENU GetAt(unsigned long index) const { return m_menus.at(index); }

  // An empty path takes popup as its first menu. Otherwise the path is searched from its last menu back
  // for one with popup as a submenu; popup goes right after it and the menus after that are dropped.
  // False, path unchanged, when no menu holds popup or the path would exceed kCapacity.
  bool Add(HMENU popup, const ReadItems& read);
  // The position of each menu's item among the speakable items (neither separators nor disabled) of the
  // menu before it, from the second menu on; false (positions unchanged) when a menu cannot be read or
  // does not hold the next one.
  bool GetPositions(const ReadItems& read, std::vector<long>* positions) const;

 private:
  std::vector<HMENU> m_menus;
};

#endif  // FRONTEND_COMMANDS_MENU_POPUP_PATH_H
