// The program switch through the task bar's task list: the tab control ("SysTabControl32") in the task
// switch window ("MSTaskSwWClass") of the task bar ("Shell_TrayWnd"). The next or previous tab is
// selected and the task switch window told so, as the tab control itself would tell it, by
// TCN_SELCHANGING and TCN_SELCHANGE; the task bar then activates the selected program. A WM_NOTIFY
// reaches a window of another process only from inside it, so the notifications go through the hook
// library's in-target request (SendTargetNotify).
#ifndef FRONTEND_COMMANDS_GROUPS_TASK_SWITCH_H
#define FRONTEND_COMMANDS_GROUPS_TASK_SWITCH_H

#include <windows.h>

#include "platform/basalk.h"

// Each message and notification waits at most this long for the task bar (or the budget for another
// program's answer, other_program_message.h, when longer); one that times out ends the switch, so a hung
// task bar holds the caller at most a few of these.
inline constexpr unsigned kQxTaskSwitchTimeoutMs = 200;

// The task list's tab control, or null when the task bar has none; *task_switch is its parent.
HWND QxFindTaskTabs(HWND* task_switch);

// Selects the next (previous: the previous) tab of tabs, round, and sends the two notifications through
// the hook library hook_library (an absolute path); a library without the request leaves the selection
// moved and sends nothing. With no tab selected, next is the first tab and previous the one before the
// last. A tab control without tabs, or a task bar that does not answer, is left alone.
void QxSwitchTaskTab(HWND task_switch, HWND tabs, bool previous, const CQxString& hook_library);

#endif  // FRONTEND_COMMANDS_GROUPS_TASK_SWITCH_H
