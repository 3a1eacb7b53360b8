// The key events of the system commands (minimise, maximise, restore and close a program or a document,
// the next and previous document, the control menus, the Start and context menus, leaving a menu) and of
// the program switch by Alt+Tab that stands in when the task bar has no task list. Pure: the layout is
// asked through key_scan.
#ifndef FRONTEND_COMMANDS_GROUPS_SYSTEM_KEYS_H
#define FRONTEND_COMMANDS_GROUPS_SYSTEM_KEYS_H

#include "frontend/commands/groups/spelled_keys.h"

// The system commands by number (annotation B).
enum QxSystemCommand : long {
  kQxMinimizeProgram = 0,
  kQxMaximizeProgram = 1,
  kQxRestoreProgram = 2,
  kQxCloseProgram = 3,
  kQxNextProgram = 4,
  kQxPreviousProgram = 5,
  kQxMinimizeDocument = 6,
  kQxMaximizeDocument = 7,
  kQxRestoreDocument = 8,
  kQxCloseDocument = 9,
  kQxNextDocument = 10,
  kQxPreviousDocument = 11,
  kQxControlMenu = 12,
  kQxDocumentControlMenu = 13,
  kQxStartMenu = 14,
  kQxContextMenu = 15,
  kQxExitMenu = 16,
  kQxSystemCommandCount = 17
};

// Appends the keys of a key-stroke command; false, with nothing appended, for the program switch (4 and
// 5) and numbers outside the table.
bool QxAddSystemCommandKeys(long command, const QxKeyScan& key_scan, QxKeyStrokes* keys);

// Appends the program switch by keys: Alt held (and Shift for the previous program) over tab_count Tabs.
void QxAddProgramSwitchKeys(bool previous, int tab_count, QxKeyStrokes* keys);

#endif  // FRONTEND_COMMANDS_GROUPS_SYSTEM_KEYS_H
