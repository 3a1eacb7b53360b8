// Modeless dialogs of the application layer: the template's controls filled at creation, and an open
// dialog whose object is deleted.
#include "platform/mfc.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <memory>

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

}  // namespace
