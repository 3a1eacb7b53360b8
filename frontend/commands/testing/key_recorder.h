// Records the key events the system sees, through a low-level keyboard hook run by a thread of its own
// (the hook's thread must pump messages while the test types on its own thread).
#ifndef FRONTEND_COMMANDS_TESTING_KEY_RECORDER_H
#define FRONTEND_COMMANDS_TESTING_KEY_RECORDER_H

#include <windows.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

struct QxRecordedKey {
  DWORD key;   // virtual key (VK_PACKET for Unicode input)
  DWORD scan;  // the UTF-16 unit for Unicode input
  bool up;
  DWORD time_ms;
};

class QxKeyRecorder {
 public:
  QxKeyRecorder() {
    std::promise<DWORD> started;
    std::future<DWORD> thread_id = started.get_future();
    m_thread = std::thread([this, &started] {
      MSG message;
      PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
      s_recorder = this;
      const HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, Hook, GetModuleHandleA(nullptr), 0);
      started.set_value(hook != nullptr ? GetCurrentThreadId() : 0);
      while (hook != nullptr && GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
      if (hook != nullptr) UnhookWindowsHookEx(hook);
      s_recorder = nullptr;
    });
    m_thread_id = thread_id.get();
  }
  ~QxKeyRecorder() {
    if (m_thread_id != 0) PostThreadMessageA(m_thread_id, WM_QUIT, 0, 0);
    m_thread.join();
  }
  bool IsRecording() const { return m_thread_id != 0; }

  // The events seen, once count of them came (waiting up to timeout_ms).
  std::vector<QxRecordedKey> Wait(size_t count, DWORD timeout_ms = 5000) {
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_keys.size() >= count || GetTickCount64() >= end) return m_keys;
      }
      Sleep(10);
    }
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keys.clear();
  }
  // Every event seen before a marker key (F24) typed now, once the marker came through (waiting up to
  // timeout_ms), into *keys; forgets them. Shows that nothing more is on its way, also when nothing was
  // sent. false when the marker did not come.
  bool TakeUntilMarker(std::vector<QxRecordedKey>* keys, DWORD timeout_ms = 5000) {
    keybd_event(kMarkerKey, 0, 0, 0);
    keybd_event(kMarkerKey, 0, KEYEVENTF_KEYUP, 0);
    const ULONGLONG end = GetTickCount64() + timeout_ms;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_keys.size(); ++i) {
          if (m_keys[i].key != kMarkerKey || !m_keys[i].up) continue;
          keys->clear();
          for (size_t j = 0; j < i; ++j)
            if (m_keys[j].key != kMarkerKey) keys->push_back(m_keys[j]);
          m_keys.erase(m_keys.begin(), m_keys.begin() + static_cast<long>(i) + 1);
          return true;
        }
        if (GetTickCount64() >= end) return false;
      }
      Sleep(5);
    }
  }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION && s_recorder != nullptr) {
      const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(l);
      std::lock_guard<std::mutex> lock(s_recorder->m_mutex);
      s_recorder->m_keys.push_back(
          {event->vkCode, event->scanCode, w == WM_KEYUP || w == WM_SYSKEYUP, event->time});
    }
    return CallNextHookEx(nullptr, code, w, l);
  }

  static constexpr BYTE kMarkerKey = VK_F24;
  static inline QxKeyRecorder* s_recorder = nullptr;
  std::mutex m_mutex;
  std::vector<QxRecordedKey> m_keys;
  std::thread m_thread;
  DWORD m_thread_id = 0;
};

#endif  // FRONTEND_COMMANDS_TESTING_KEY_RECORDER_H
