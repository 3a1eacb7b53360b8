// Dialogs of the application layer: modeless ones filled at creation, an open dialog whose object is
// deleted, and the modal loop: when it shows the dialog, and how EndDialog ends it.
#include "platform/mfc.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>
#include <thread>

#include "platform/mfc/tests/dialog_test_resources.h"

namespace {

class TextDialog : public CDialog {
 public:
  TextDialog() : CDialog(IDD_TEST_DIALOG) {}
  int init_calls = 0, messages = 0;

 protected:
  BOOL OnInitDialog() override {
    ++init_calls;
    SetDlgItemText(IDC_TEST_TEXT, "filled");
    return TRUE;
  }
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override {
    ++messages;
    return FALSE;
  }
};

TEST(DialogTest, ModelessDialogIsFilledAtCreation) {
  TextDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.init_calls, 1);
  EXPECT_EQ(dialog.GetDlgItemText(IDC_TEST_TEXT), CQxString("filled"));
}

// Its window is destroyed while the object is being torn down: none of the window's last messages may
// reach the object's handlers then (a double free or a call into another class's table otherwise).
TEST(DialogTest, DeletingAnOpenDialogDestroysItsWindowAndNothingElse) {
  for (int round = 0; round < 3; ++round) {
    auto dialog = std::make_unique<TextDialog>();
    ASSERT_TRUE(dialog->Create());
    const HWND hwnd = dialog->GetSafeHwnd();
    dialog.reset();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(_heapchk(), _HEAPOK) << "round " << round;
  }
}

// A modal dialog that looks at itself once its loop has run idle and then ends, or is ended by another
// thread. A timer comes only when nothing else is queued, but one that expired before the loop began
// comes before its first idle moment: the dialog looks again at later ticks, up to kTicks.
class ModalDialog : public CDialog {
 public:
  enum class Start { kPlain, kMinimiseAndHide };
  enum class End { kOnTimer, kFromAnotherThread };
  ModalDialog(Start start, End end) : CDialog(IDD_TEST_DIALOG), m_start(start), m_end(end) {}
  ~ModalDialog() override {
    if (m_ender.joinable()) m_ender.join();
  }
  bool visible_when_idle = false;
  HWND foreground_when_idle = nullptr;

 protected:
  static constexpr UINT kHide = 0x8001;
  static constexpr UINT_PTR kTimer = 1;
  static constexpr int kTicks = 10;
  BOOL OnInitDialog() override {
    if (m_start == Start::kMinimiseAndHide) {
      ShowWindow(SW_MINIMIZE);
      PostMessage(WM_COMMAND, kHide);
    }
    ::SetTimer(m_hWnd, kTimer, 50, nullptr);
    return TRUE;
  }
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_COMMAND && LOWORD(w) == kHide) {
      ShowWindow(SW_HIDE);
      return TRUE;
    }
    if (message != WM_TIMER || w != kTimer) return FALSE;
    visible_when_idle = ::IsWindowVisible(m_hWnd) != FALSE;
    foreground_when_idle = ::GetForegroundWindow();
    if (!visible_when_idle && ++m_ticks < kTicks) return TRUE;
    ::KillTimer(m_hWnd, kTimer);
    if (m_end == End::kOnTimer) EndDialog(7);
    else m_ender = std::thread([this] { EndDialog(7); });
    return TRUE;
  }

 private:
  Start m_start;
  End m_end;
  int m_ticks = 0;
  std::thread m_ender;
};

TEST(DialogTest, ModalLoopShowsTheDialogWhenIdleUnlessItHidItself) {
  const struct {
    const char* name;
    ModalDialog::Start start;
    ModalDialog::End end;
    bool want_visible;
  } kCases[] = {
      {"plain", ModalDialog::Start::kPlain, ModalDialog::End::kOnTimer, true},
      {"minimised and hidden", ModalDialog::Start::kMinimiseAndHide, ModalDialog::End::kOnTimer, false},
      {"ended by another thread", ModalDialog::Start::kPlain, ModalDialog::End::kFromAnotherThread, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A window of the user's in front, as when a server program starts beside the user's work.
    const HWND users = ::CreateWindowExA(0, "STATIC", "user's window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                         100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(users, nullptr);
    ::SetForegroundWindow(users);
    const HWND before = ::GetForegroundWindow();
    ModalDialog dialog(c.start, c.end);
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_EQ(dialog.visible_when_idle, c.want_visible);
    if (!c.want_visible) {
      EXPECT_EQ(dialog.foreground_when_idle, before) << "a hidden dialog took the foreground";
    }
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << "the window is gone after DoModal";
    ::DestroyWindow(users);
  }
}

// WM_QUIT ends the loop and stays for the caller's own loop.
TEST(DialogTest, QuitEndsTheModalLoopAndIsPostedAgain) {
  struct QuitDialog : CDialog {
    QuitDialog() : CDialog(IDD_TEST_DIALOG) {}
    BOOL OnInitDialog() override {
      ::PostQuitMessage(3);
      return TRUE;
    }
  } dialog;
  EXPECT_EQ(dialog.DoModal(), -1);
  MSG message;
  ASSERT_TRUE(::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 3u);
}

}  // namespace
