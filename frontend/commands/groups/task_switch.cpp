#include "frontend/commands/groups/task_switch.h"

#include <commctrl.h>

#include "clients/dictalink/mv_tracer.h"
#include "platform/focustap.h"

HWND QxFindTaskTabs(HWND* task_switch) {
  const HWND tray = FindWindowExA(nullptr, nullptr, "Shell_TrayWnd", nullptr);
  *task_switch = tray != nullptr ? FindWindowExA(tray, nullptr, "MSTaskSwWClass", nullptr) : nullptr;
  return *task_switch != nullptr ? FindWindowExA(*task_switch, nullptr, "SysTabControl32", nullptr) : nullptr;
}

void QxSwitchTaskTab(HWND task_switch, HWND tabs, bool previous, const CQxString& hook_library) {
  CQxMvTracer trace("QxSwitchTaskTab");
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(task_switch, WM_NULL, 0, 0, SMTO_NORMAL, kQxTaskSwitchTimeoutMs, &ignored);
  const CQxWindowsDLL library(hook_library);
  const auto send_notify =
      reinterpret_cast<decltype(&SendTargetNotify)>(library.GetFuncAddress("SendTargetNotify"));
  const long count = static_cast<long>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  if (count <= 0) return;
  long current = static_cast<long>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
  if (current < 0 || current >= count) current = previous ? 0 : count - 1;  // none: the first or the last
  const long next = previous ? (current + count - 1) % count : (current + 1) % count;
  SendMessageA(tabs, TCM_SETCURSEL, next, 0);
  if (send_notify == nullptr) {
    trace.Log(CQxMvTracer::kErrors, "no SendTargetNotify in %s: the task bar is not told", hook_library.GetText());
    return;
  }
  const UINT_PTR identifier = static_cast<UINT_PTR>(GetDlgCtrlID(tabs));
  for (const int code : {TCN_SELCHANGING, TCN_SELCHANGE}) {
    LRESULT answer = 0;
    if (!send_notify(task_switch, tabs, identifier, code, kQxTaskSwitchTimeoutMs, &answer))
      trace.Log(CQxMvTracer::kErrors, "the task bar did not answer notification %d", code);
  }
}
