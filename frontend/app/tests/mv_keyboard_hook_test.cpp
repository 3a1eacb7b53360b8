// The keyboard hook client against the system-hook library: what a client adds reaches the library's
// key matching, and deleting a client withdraws exactly its own short-cuts.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "frontend/app/mv_keyboard_hook.h"
#include "platform/focustap.h"
#include "platform/focustap/testing/notepad_program.h"

namespace {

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

// Ctrl+Shift+key typed on another thread while this one runs the keyboard hook, then Z as the end mark.
std::vector<unsigned> TypeChords(CommandSink* sink, const std::vector<BYTE>& keys) {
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

TEST(MvKeyboardHookTest, DeletingAClientWithdrawsItsShortCuts) {
  CQxWindowsDLL& library = CQxMvKeyboardHook::HookLibrary();
  ASSERT_TRUE(library.Load()) << "no focustap.dll beside the test";
  const auto set_hook = reinterpret_cast<decltype(&SetHHook)>(library.GetFuncAddress("SetHHook"));
  const auto clear_hook = reinterpret_cast<decltype(&ClearHHook)>(library.GetFuncAddress("ClearHHook"));
  ASSERT_NE(set_hook, nullptr);
  ASSERT_EQ(set_hook("\0"), 1);
  CommandSink sink;
  auto first = std::make_unique<CQxMvKeyboardHook>();
  auto end_mark = std::make_unique<CQxMvKeyboardHook>();
  auto second = std::make_unique<CQxMvKeyboardHook>();
  EXPECT_EQ(first->AddKeyStroke(CQxKeyboardShortCut("Ctrl+Shift+R", sink.Window(), 33006, 33007, 32792)), 1);
  EXPECT_EQ(end_mark->AddKeyStroke(CQxKeyboardShortCut("Z", sink.Window(), 99, -1, 0)), 1);
  EXPECT_EQ(second->AddKeyStroke(CQxKeyboardShortCut("Ctrl+Shift+P", sink.Window(), 33004, 33005, 32793)), 1);
  // Too short for its key: not handed on.
  EXPECT_EQ(second->AddKeyStroke(CQxKeyboardShortCut("Hold", sink.Window(), 1, 2, 3)), 0);
  EXPECT_EQ(TypeChords(&sink, {'R', 'P'}), (std::vector<unsigned>{32792, 32793}));
  first.reset();
  EXPECT_EQ(TypeChords(&sink, {'R', 'P'}), std::vector<unsigned>{32793}) << "the deleted client's key still works";
  EXPECT_EQ(second->RemoveAllKeyStrokes(), 1);
  EXPECT_EQ(TypeChords(&sink, {'R', 'P'}), std::vector<unsigned>{});
  second.reset();
  end_mark.reset();
  clear_hook();
}

TEST(MvKeyboardHookTest, LibraryWithoutTheEntriesRegistersNothing) {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, sizeof(system));
  CQxWindowsDLL other(CQxString(system) + CQxString("\\version.dll"), 0);
  CQxMvKeyboardHook client(&other);
  ASSERT_TRUE(other.IsLoaded());
  EXPECT_EQ(client.AddKeyStroke(CQxKeyboardShortCut("Ctrl+Shift+R", nullptr, 1, 2, 3)), 0);
  EXPECT_EQ(client.RemoveAllKeyStrokes(), 0);
}

}  // namespace
