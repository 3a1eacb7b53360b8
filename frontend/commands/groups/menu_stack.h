// CQxMenuStack: the menu groups open at the moment, the menu-bar group at the bottom and the innermost
// popup's group on top. It holds a fixed number of groups and owns none of them: whoever pops a group
// deletes it. A group is known by its menu handle (its key) and by its title.
#ifndef FRONTEND_COMMANDS_GROUPS_MENU_STACK_H
#define FRONTEND_COMMANDS_GROUPS_MENU_STACK_H

#include <windows.h>

#include <vector>

#include "platform/basalk.h"

class CQxMenuCommandData;

class CQxMenuStack {
 public:
  explicit CQxMenuStack(unsigned long capacity);
  CQxMenuStack(const CQxMenuStack&) = delete;
  CQxMenuStack& operator=(const CQxMenuStack&) = delete;

  // 1 with group on top; 0 and nothing changed when the stack is full (the caller keeps the group).
  int Push(CQxMenuCommandData* group);
  // Removes and returns the top group; null when empty.
  CQxMenuCommandData* Pop();
  // The top group; null when empty.
  CQxMenuCommandData* Top() const;
  unsigned long GetCount() const { return m_count; }
  // The number of groups above the lowest group titled title (0: it is on top); -1 when none is.
  long GetDistanceFromTop(const CQxString& title) const;
  // 1 when a group on the stack holds menu, else 0.
  int ContainsMenu(HMENU menu) const;
  // The lowest group that holds menu, or null.
  CQxMenuCommandData* Find(HMENU menu) const;
  // The lowest group titled title, or null.
  CQxMenuCommandData* FindByTitle(const CQxString& title) const;

 private:
  std::vector<CQxMenuCommandData*> m_groups;
  unsigned long m_count = 0;
};

#endif  // FRONTEND_COMMANDS_GROUPS_MENU_STACK_H
