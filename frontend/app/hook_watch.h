// CQxHookWatch: tells the user when another program has cut the front-end off from the hook that reports
// other programs' focus (any program can load the hook library, clear its hooks, name another window or
// write over its shared state). Every period it asks the library (its CheckHHook); the first look that
// finds the hook cut shows one box over the owner window and writes the trace, and another box comes
// only after a look has found the hook whole again. Once the owner window is gone it looks no more.
#ifndef FRONTEND_APP_HOOK_WATCH_H
#define FRONTEND_APP_HOOK_WATCH_H

#include <windows.h>

inline constexpr unsigned kQxHookWatchPeriodMs = 1000;
inline constexpr const char* kQxHookCutCaption = "Error in the focus hook";
inline constexpr const char* kQxHookCutText =
    "Another program has cut Mervalo off from the focus of other programs' windows: the hook of focustap.dll "
    "was removed or redirected. Dictation and commands may go to the wrong window. Restart Mervalo.";

class CQxHookWatch {
 public:
  using Check = int (*)();
  // Starts looking on this thread's timer (its message loop runs the looks).
  CQxHookWatch(Check check, HWND owner, unsigned period_ms = kQxHookWatchPeriodMs);
  ~CQxHookWatch();
  CQxHookWatch(const CQxHookWatch&) = delete;
  CQxHookWatch& operator=(const CQxHookWatch&) = delete;

  // One look, as the timer takes it.
  void Look();

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD);

  Check m_check;
  HWND m_owner;
  UINT_PTR m_timer = 0;
  bool m_cut = false;
};

#endif  // FRONTEND_APP_HOOK_WATCH_H
