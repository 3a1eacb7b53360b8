/*
 * Finds the tab control of the task bar's task list, moves its selection by one tab and reports
 * the change to the task switch window. The caller first gets both handles from the finder and
 * then passes them to the switch. Each question waits for a bounded time, and the first one
 * without an answer ends the rest.
 */
#include "frontend/commands/groups/task_switch.h"

#include <commctrl.h>

#include "clients/dictalink/mv_tracer.h"
#include "frontend/commands/other_program_message.h"
#include "platform/focustap.h"

HWND QxFindTaskTabs(HWND* task_switch) {
  // FindWindowExA with a null parent searches the top-level windows, so each search goes on only
  // when the one before found its window.
  const HWND tray = FindWindowExA(nullptr, nullptr, "Shell_TrayWnd", nullptr);
  *task_switch = tray != nullptr ? FindWindowExA(tray, nullptr, "MSTaskSwWClass", nullptr) : nullptr;
  return *task_switch != nullptr ? FindWindowExA(*task_switch, nullptr, "SysTabControl32", nullptr) : nullptr;
}

namespace {

// Sends message to the task bar's window (QxSendToOtherProgram, at least kQxTaskSwitchTimeoutMs); false
// when it did not answer in time.
bool Ask(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT* answer) {
  return QxSendToOtherProgram(window, message, w, l, answer, kQxTaskSwitchTimeoutMs);
}

}  // namespace

void QxSwitchTaskTab(HWND task_switch, HWND tabs, bool previous, const CQxString& hook_library) {
  CQxMvTracer trace("QxSwitchTaskTab");
  LRESULT count = 0, current = 0, ignored = 0;
  // WM_NULL does nothing but show that the task switch window handles messages, before the
  // selection is touched.
  if (!Ask(task_switch, WM_NULL, 0, 0, &ignored) || !Ask(tabs, TCM_GETITEMCOUNT, 0, 0, &count) ||
      !Ask(tabs, TCM_GETCURSEL, 0, 0, &current)) {
    trace.Log(CQxMvTracer::kErrors, "the task bar does not answer: no switch");
    return;
  }
  // Without tabs the remainder below would divide by zero.
  if (count <= 0) return;
  // An index outside the tabs counts as no selection. With 4 tabs, next from 3 is (3 + 1) % 4 = 0,
  // and previous from 0 is (0 + 3) % 4 = 3.
  if (current < -1 || current >= count) current = -1;
  // With no tab selected (-1) the next tab is the first and the previous one count - 2 (the last of one).
  const LRESULT next = previous ? (current + count - 1) % count : (current + 1) % count;
  // TCM_SETCURSEL sends no notification of its own, which is why the two below are needed.
  if (!Ask(tabs, TCM_SETCURSEL, static_cast<WPARAM>(next), 0, &ignored)) {
    trace.Log(CQxMvTracer::kErrors, "the task bar does not answer: no switch");
    return;
  }
  const CQxWindowsDLL library(hook_library);
  const auto send_notify =
      reinterpret_cast<decltype(&SendTargetNotify)>(library.GetFuncAddress("SendTargetNotify"));
  if (send_notify == nullptr) {
    trace.Log(CQxMvTracer::kErrors, "no SendTargetNotify in %s: the task bar is not told", hook_library.GetText());
    return;
  }
  const UINT_PTR identifier = static_cast<UINT_PTR>(GetDlgCtrlID(tabs));
  for (const int code : {TCN_SELCHANGING, TCN_SELCHANGE}) {
    LRESULT answer = 0;
    if (!send_notify(task_switch, tabs, identifier, code, QxOtherProgramWaitMs(kQxTaskSwitchTimeoutMs), &answer)) {
      trace.Log(CQxMvTracer::kErrors, "the task bar did not answer notification %d", code);
      return;
    }
  }
}
