/*
 * Keeps the chain of open popup menus and expresses it as item positions. Both methods read the
 * menus afresh through the caller's function and link a menu to the next by its submenu handle.
 */
#include "frontend/commands/menu_popup_path.h"

namespace {

// The position of submenu's item among the speakable items of items; -1 when none opens it.
long SpeakablePosition(const std::vector<QxMenuItem>& items, HMENU submenu) {
  long position = 0;
  for (const QxMenuItem& item : items) {
    // Tested before counting, so the item's own state does not matter. After a separator, a
    // speakable item and a disabled one, the next item has position 1.
    if (item.submenu == submenu) return position;
    if (!item.IsSeparator() && !item.IsDisabled()) ++position;
  }
  return -1;
}

}  // namespace

bool CQxMenuPopupPath::Add(HMENU popup, const ReadItems& read) {
  if (m_menus.empty()) {
    m_menus.push_back(popup);
    return true;
  }
  for (size_t i = m_menus.size(); i-- > 0;) {
    std::vector<QxMenuItem> items;
    if (!read(m_menus[i], &items) || SpeakablePosition(items, popup) < 0) continue;
    // The new length would be i + 2: the i + 1 menus kept and popup. Checking before the resize
    // leaves a refused path whole.
    if (i + 2 > kCapacity) return false;
    m_menus.resize(i + 1);
    m_menus.push_back(popup);
    return true;
  }
  return false;
}

bool CQxMenuPopupPath::GetPositions(const ReadItems& read, std::vector<long>* positions) const {
  // Gathered apart so that a failure halfway leaves the caller's list alone. A path of one menu or
  // none succeeds with an empty list.
  std::vector<long> found;
  for (size_t i = 0; i + 1 < m_menus.size(); ++i) {
    std::vector<QxMenuItem> items;
    if (!read(m_menus[i], &items)) return false;
    const long position = SpeakablePosition(items, m_menus[i + 1]);
    if (position < 0) return false;
    found.push_back(position);
  }
  *positions = std::move(found);
  return true;
}
