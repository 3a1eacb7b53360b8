// The warning dialog: each way out, with and without the check box, gives its result and calls the
// callback with 0 exactly when the box is checked; the caption is the caller's.
#include "frontend/app/warning_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/app/mervalo_resources.h"
#include "frontend/app/tests/modal_driver.h"

namespace {

// Global because the dialog takes a plain function pointer, which cannot carry a reference to a
// local list.
std::vector<int> g_callback_flags;
int RecordFlag(int flag) {
  g_callback_flags.push_back(flag);
  return 1;
}

TEST(WarningDlgTest, EveryWayOutGivesItsResultAndTheCheckBoxStoresZero) {
  enum Way { kYes, kNo, kEscape, kCloseBox };
  // The check box and the answer are independent: "no" with the box checked returns 0 and still
  // calls the callback. Escape and the close box count as "no". The flag lists also fix the number
  // of calls, none or exactly one.
  const struct {
    const char* name;
    Way way;
    bool check;
    INT_PTR result;
    std::vector<int> flags;
  } kCases[] = {
      {"yes", kYes, false, 1, {}},
      {"yes, checked", kYes, true, 1, {0}},
      {"no", kNo, false, 0, {}},
      {"no, checked: the warning goes all the same", kNo, true, 0, {0}},
      {"escape, checked", kEscape, true, 0, {0}},
      {"close box", kCloseBox, false, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    g_callback_flags.clear();
    HICON icon = nullptr;
    HWND focus = nullptr, yes = nullptr;
    // Set up before DoModal, which does not return until the dialog has closed. The lambda acts on
    // the dialog while it is up and writes to the locals above.
    QxModalDriver driver("Change Context", [&](HWND dialog) {
      // Icon and focus are read before anything is clicked, since a click moves the focus to the
      // clicked button.
      icon = reinterpret_cast<HICON>(SendDlgItemMessageA(dialog, IDC_WARNING_ICON, STM_GETICON, 0, 0));
      focus = GetFocus();
      yes = GetDlgItem(dialog, IDOK);
      if (c.check) SendDlgItemMessageA(dialog, IDC_WARNING_DONT_SHOW, BM_CLICK, 0, 0);
      switch (c.way) {
        case kYes: SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0); break;
        case kNo: SendDlgItemMessageA(dialog, IDCANCEL, BM_CLICK, 0, 0); break;
        // Escape reaches a dialog as an IDCANCEL command. Posting it lets the lambda return before
        // the dialog closes.
        case kEscape: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); break;
        case kCloseBox: PostMessageA(dialog, WM_CLOSE, 0, 0); break;
      }
    });
    CQxWarningDlg dialog("Change Context", &RecordFlag, nullptr);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(g_callback_flags, c.flags);
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(focus, yes) << "the keyboard focus starts on Yes";
  }
}

TEST(WarningDlgTest, WithoutACallbackTheCheckBoxStoresNothing) {
  QxModalDriver driver("Open", [](HWND dialog) {
    SendDlgItemMessageA(dialog, IDC_WARNING_DONT_SHOW, BM_CLICK, 0, 0);
    SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
  });
  // With no callback, checking the box must neither fail nor change the result of Yes.
  CQxWarningDlg dialog("Open", nullptr, nullptr);
  EXPECT_EQ(dialog.DoModal(), 1);
  EXPECT_TRUE(driver.Acted());
}

}  // namespace
