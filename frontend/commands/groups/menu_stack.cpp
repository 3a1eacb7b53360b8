/*
 * A fixed-capacity stack of borrowed group pointers, with m_count marking the first free slot.
 * Searches run from the bottom up, so the lowest match wins when a menu or title occurs twice.
 */
#include "frontend/commands/groups/menu_stack.h"

#include "frontend/commands/groups/menu_command_data.h"

CQxMenuStack::CQxMenuStack(unsigned long capacity) : m_groups(capacity, nullptr) {}

int CQxMenuStack::Push(CQxMenuCommandData* group) {
  if (m_count >= m_groups.size()) return 0;
  m_groups[m_count++] = group;
  return 1;
}

CQxMenuCommandData* CQxMenuStack::Pop() {
  if (m_count == 0) return nullptr;
  CQxMenuCommandData* group = m_groups[--m_count];
  // Clears the slot, since the caller may delete the group and no stale pointer should remain.
  m_groups[m_count] = nullptr;
  return group;
}

CQxMenuCommandData* CQxMenuStack::Top() const { return m_count == 0 ? nullptr : m_groups[m_count - 1]; }

long CQxMenuStack::GetDistanceFromTop(const CQxString& title) const {
  for (unsigned long i = 0; i < m_count; ++i) {
    if (m_groups[i]->GetName() == title) return static_cast<long>(m_count - 1 - i);
  }
  return -1;
}

int CQxMenuStack::ContainsMenu(HMENU menu) const { return Find(menu) != nullptr ? 1 : 0; }

CQxMenuCommandData* CQxMenuStack::Find(HMENU menu) const {
  for (unsigned long i = 0; i < m_count; ++i) {
    if (m_groups[i]->GetMenu() == menu) return m_groups[i];
  }
  return nullptr;
}

CQxMenuCommandData* CQxMenuStack::FindByTitle(const CQxString& title) const {
  const long distance = GetDistanceFromTop(title);
  // Turns the distance back into an index: with three groups and distance 2, this is slot 0.
  return distance < 0 ? nullptr : m_groups[m_count - 1 - static_cast<unsigned long>(distance)];
}
