// A hand on the mouse in a thread of its own, as a person's input comes from outside the thread of the
// window it reaches: that thread sees it only as it takes its messages, with the key state the system
// last told it. The script runs in the hand's thread; Done dispatches the calling thread's messages
// (where the window lives) until the script has ended.
#ifndef FRONTEND_APP_TESTS_HAND_H
#define FRONTEND_APP_TESTS_HAND_H

#include <windows.h>

#include <functional>
#include <thread>

class Hand {
 public:
  explicit Hand(std::function<void()> script)
      : m_done(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_thread([this, script] {
          script();
          SetEvent(m_done);
        }) {}
  ~Hand() {
    m_thread.join();
    CloseHandle(m_done);
  }
  Hand(const Hand&) = delete;
  Hand& operator=(const Hand&) = delete;

  // Whether the script ended within timeout_ms, the calling thread's messages dispatched meanwhile.
  bool Done(DWORD timeout_ms = 20000) {
    const DWORD start = GetTickCount();
    for (;;) {
      MSG message;
      while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
      const DWORD passed = GetTickCount() - start;
      if (passed >= timeout_ms) return WaitForSingleObject(m_done, 0) == WAIT_OBJECT_0;
      if (MsgWaitForMultipleObjects(1, &m_done, FALSE, timeout_ms - passed, QS_ALLINPUT) == WAIT_OBJECT_0)
        return true;
    }
  }

  // The mouse moved to a screen point with the button changes of flags (0: only the move), as one event.
  static void Mouse(DWORD flags, POINT at) {
    const long width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // The smallest normalised value that maps back onto the pixel.
    input.mi.dx = static_cast<LONG>((at.x * 65536L + width - 1) / width);
    input.mi.dy = static_cast<LONG>((at.y * 65536L + height - 1) / height);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
  }

  // Whether thread_id runs the system's move or size loop within timeout_ms: its capture is then set, so
  // the input that follows reaches it wherever the pointer goes.
  static bool WaitForMoveLoop(DWORD thread_id, DWORD timeout_ms = 5000) {
    const DWORD start = GetTickCount();
    for (;;) {
      GUITHREADINFO info{};
      info.cbSize = sizeof(info);
      if (GetGUIThreadInfo(thread_id, &info) && (info.flags & GUI_INMOVESIZE) != 0) return true;
      if (GetTickCount() - start > timeout_ms) return false;
      Sleep(5);
    }
  }

 private:
  HANDLE m_done;
  std::thread m_thread;
};

#endif  // FRONTEND_APP_TESTS_HAND_H
