// A window of the tests that records the commands posted to it, and hot keys typed at the desktop while
// the test's thread runs the keyboard hook.
#ifndef FRONTEND_APP_TESTING_COMMAND_SINK_H
#define FRONTEND_APP_TESTING_COMMAND_SINK_H

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/focustap/testing/notepad_program.h"

// A window of the test that records the commands posted to it.
class CommandSink {
 public:
  CommandSink() {
    WNDCLASSA sink_class = {};
    sink_class.lpfnWndProc = Procedure;
    sink_class.hInstance = GetModuleHandleA(nullptr);
    sink_class.lpszClassName = "QxHookClientSink";
    RegisterClassA(&sink_class);
    m_window = CreateWindowA("QxHookClientSink", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, sink_class.hInstance,
                             nullptr);
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~CommandSink() { DestroyWindow(m_window); }
  HWND Window() const { return m_window; }
  std::vector<unsigned> commands;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* sink = reinterpret_cast<CommandSink*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (sink != nullptr && message == WM_COMMAND) {
      sink->commands.push_back(static_cast<unsigned>(w));
      return 0;
    }
    return DefWindowProcA(window, message, w, l);
  }
  HWND m_window;
};

// Ctrl+Shift+key typed on another thread while this one runs the keyboard hook, then Z as the end mark
// (a short-cut of the caller's that sends 99).
inline std::vector<unsigned> TypeChords(CommandSink* sink, const std::vector<BYTE>& keys) {
  sink->commands.clear();
  std::atomic<bool> typed{false};
  std::thread typist([&] {
    for (BYTE key : keys) {
      keybd_event(VK_CONTROL, 0, 0, 0);
      keybd_event(VK_SHIFT, 0, 0, 0);
      keybd_event(key, 0, 0, 0);
      keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
      keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
      keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
    }
    keybd_event('Z', 0, 0, 0);
    keybd_event('Z', 0, KEYEVENTF_KEYUP, 0);
    typed = true;
  });
  QxPumpUntil([&] { return typed.load(); }, 10000);
  typist.join();
  EXPECT_TRUE(QxPumpUntil([&] { return !sink->commands.empty() && sink->commands.back() == 99; }))
      << "the end mark was not seen";
  std::vector<unsigned> got = sink->commands;
  if (!got.empty()) got.pop_back();
  return got;
}

#endif  // FRONTEND_APP_TESTING_COMMAND_SINK_H
