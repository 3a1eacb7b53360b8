// The application object and its message loop: InitInstance, Run and ExitInstance as AfxWinMain
// calls them, timers, and the loop ending only with the main window. Every loop here has a bound:
// a guard timer ends it with kGuardExitCode when the awaited end does not come.
#include "platform/mfc.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/mfc/tests/dialog_test_resources.h"

namespace {

constexpr UINT_PTR kTickTimer = 1, kGuardTimer = 2;
constexpr int kGuardExitCode = 99;

class TickingFrame : public CFrameWnd {
 public:
  int ticks = 0;
  int end_at_tick = 3;
  CFrameWnd* second = nullptr;  // destroyed at the first tick

 protected:
  void OnTimer(UINT_PTR id) override {
    if (id == kGuardTimer) {
      ::PostQuitMessage(kGuardExitCode);
      return;
    }
    if (id != kTickTimer) return;
    ++ticks;
    if (ticks == 1 && second) second->DestroyWindow();
    if (ticks == end_at_tick) DestroyWindow();
  }
};

class LoopApp : public CWinApp {
 public:
  TickingFrame frame;
  CFrameWnd second;
  bool with_second = false;
  BOOL init_result = TRUE;
  int quit_code = -1;  // >= 0: InitInstance posts this quit code instead of starting the timers
  bool ran_exit = false;
  CQxString command_line;
  int show_command = -1;

  BOOL InitInstance() override {
    command_line = m_lpCmdLine;
    show_command = m_nCmdShow;
    if (!init_result) return FALSE;
    if (quit_code >= 0) {
      ::PostQuitMessage(quit_code);
      return TRUE;
    }
    if (!frame.Create("loop")) return FALSE;
    m_pMainWnd = &frame;
    if (with_second) {
      if (!second.Create("second")) return FALSE;
      frame.second = &second;
    }
    frame.SetTimer(kTickTimer, 10);
    frame.SetTimer(kGuardTimer, 10000);
    return TRUE;
  }
  int ExitInstance() override {
    ran_exit = true;
    return CWinApp::ExitInstance();
  }
};

TEST(AppTest, LoopEndsWhenTheMainWindowGoes) {
  for (bool with_second : {false, true}) {
    SCOPED_TRACE(with_second ? "a second window goes first" : "main window only");
    LoopApp app;
    app.with_second = with_second;
    EXPECT_EQ(AfxWinMain(nullptr, "", SW_HIDE), 0);
    EXPECT_EQ(app.frame.ticks, 3) << "the loop ended before the main window went";
    EXPECT_EQ(app.frame.GetSafeHwnd(), nullptr);
    EXPECT_EQ(app.second.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(app.ran_exit);
  }
}

TEST(AppTest, AfxWinMainPassesArgumentsAndReturnsTheExitCode) {
  LoopApp app;
  app.quit_code = 7;
  EXPECT_EQ(AfxWinMain(nullptr, "-demo file.txt", SW_SHOWMINIMIZED), 7);
  EXPECT_EQ(app.command_line, "-demo file.txt");
  EXPECT_EQ(app.show_command, SW_SHOWMINIMIZED);
  EXPECT_TRUE(app.ran_exit);
}

TEST(AppTest, RefusedInitInstanceSkipsTheLoop) {
  LoopApp app;
  app.init_result = FALSE;
  ::PostQuitMessage(5);  // a loop that ran would end with 5
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, SW_HIDE), 0);
  EXPECT_EQ(app.command_line, "") << "a missing command line reads as empty";
  EXPECT_TRUE(app.ran_exit);
  MSG left;
  EXPECT_TRUE(::PeekMessageA(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the loop ran";
}

TEST(AppTest, OnlyALivingApplicationIsTheApplication) {
  EXPECT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(AfxWinMain(nullptr, "", SW_HIDE), 1) << "no application object";
  {
    LoopApp app;
    EXPECT_EQ(AfxGetApp(), &app);
  }
  EXPECT_EQ(AfxGetApp(), nullptr);
}

// What the application's pre-translation and filter see: every message of the main loop and of a modal
// dialog passes the pre-translation, a dialog's then the filter (MSGF_DIALOGBOX); what either takes is not
// dispatched. While AfxWinMain runs, the system's modal loops reach the filter through CallMsgFilter.
constexpr UINT kTakenByPre = WM_APP + 1, kTakenByFilter = WM_APP + 2, kPassed = WM_APP + 3, kEnd = WM_APP + 4,
               kMenuMessage = WM_APP + 5, kThreadMessage = WM_APP + 6;

class PostingDialog : public CDialog {
 public:
  PostingDialog() : CDialog(IDD_TEST_DIALOG) {}
  std::vector<UINT> dispatched;

 protected:
  BOOL OnInitDialog() override {
    for (UINT message : {kTakenByPre, kTakenByFilter, kPassed, kEnd}) PostMessage(message);
    return TRUE;
  }
  BOOL OnDialogMessage(UINT message, WPARAM, LPARAM) override {
    if (message < WM_APP) return FALSE;
    dispatched.push_back(message);
    if (message == kEnd) EndDialog(IDOK);
    return TRUE;
  }
};

class FilterApp : public CWinApp {
 public:
  std::vector<UINT> pre_translated;
  std::vector<std::pair<int, UINT>> filtered;  // (code, message)
  std::vector<UINT> dispatched;
  INT_PTR dialog_result = 0;

  BOOL InitInstance() override {
    PostingDialog dialog;
    dialog_result = dialog.DoModal();
    dispatched = dialog.dispatched;
    MSG menu_message{};
    menu_message.message = kMenuMessage;
    ::CallMsgFilterA(&menu_message, MSGF_MENU);
    ::PostThreadMessageA(::GetCurrentThreadId(), kThreadMessage, 0, 0);
    ::PostQuitMessage(0);
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* message) override {
    if (message->message < WM_APP) return FALSE;
    pre_translated.push_back(message->message);
    return message->message == kTakenByPre;
  }
  BOOL ProcessMessageFilter(int code, MSG* message) override {
    if (message->message < WM_APP) return FALSE;
    filtered.emplace_back(code, message->message);
    return message->message == kTakenByFilter;
  }
};

TEST(AppTest, PreTranslationAndFilterSeeMessagesFirst) {
  FilterApp app;
  EXPECT_EQ(AfxWinMain(nullptr, "", SW_HIDE), 0);
  EXPECT_EQ(app.dialog_result, IDOK);
  EXPECT_EQ(app.pre_translated, (std::vector<UINT>{kTakenByPre, kTakenByFilter, kPassed, kEnd, kThreadMessage}));
  EXPECT_EQ(app.filtered, (std::vector<std::pair<int, UINT>>{{MSGF_DIALOGBOX, kTakenByFilter},
                                                             {MSGF_DIALOGBOX, kPassed},
                                                             {MSGF_DIALOGBOX, kEnd},
                                                             {MSGF_MENU, kMenuMessage}}));
  EXPECT_EQ(app.dispatched, (std::vector<UINT>{kPassed, kEnd}));
}

}  // namespace
