// The Tip of the Day dialog: which tip a stored index shows, paging, and what closing stores.
#include "frontend/app/tip_dlg.h"

#include <gtest/gtest.h>

#include "frontend/app/mervalo_resources.h"
#include "frontend/app/mv_common.h"
#include "testing/message_pump.h"
#include "testing/registry_root.h"

namespace {

// Loads a tip straight from the string table of the running module, so the dialog's text is
// checked against the resource itself. Tips are taken to have consecutive identifiers from
// IDS_TIP_FIRST on. LoadStringA returns 0 for an identifier that has no string, which gives an
// empty result here, and that is how a gap in the table shows up.
CQxString Tip(long index) {
  char text[512] = {};
  const int length = LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(IDS_TIP_FIRST + index), text,
                                 sizeof(text));
  return CQxString(text, length > 0 ? static_cast<size_t>(length) : 0);
}

CQxString WindowText(HWND window) {
  char text[512] = {};
  const int length = GetWindowTextA(window, text, sizeof(text));
  return CQxString(text, length > 0 ? static_cast<size_t>(length) : 0);
}

class TipDlgTest : public QxRegistryRootTest {
 protected:
  TipDlgTest() : QxRegistryRootTest("tipdlg") {}
};

TEST_F(TipDlgTest, EveryTipIsAmongTheStrings) {
  for (long i = 0; i < CQxTipDlg::kTipCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Tip(i).IsEmpty());
  }
  EXPECT_EQ(Tip(4), CQxString("You can improve your recognition rate by doing more Training."));
}

TEST_F(TipDlgTest, TheStoredIndexChoosesTheTipAndOneOutOfRangeCountsAsZero) {
  // Indices 0 to 55 name tips. Everything else shows tip 0, including 56, which is what closing on
  // the last tip leaves behind. The lowest long is written as -2147483647L - 1 because the literal
  // 2147483648 does not fit a 32-bit long.
  const struct {
    const char* name;
    bool stored;
    long index;
    long shown;
  } kCases[] = {
      {"nothing stored", false, 0, 0},
      {"the first", true, 0, 0},
      {"the last", true, 55, 55},
      {"one past the last, as closing after it stores", true, 56, 0},
      {"60", true, 60, 0},
      {"negative", true, -1, 0},
      {"far negative", true, -2147483647L - 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Without this, an index stored by the case before would still be there for "nothing stored".
    m_registry->Clear();
    if (c.stored) {
      ASSERT_TRUE(MvCommon::SetLastTipOfTheDay(c.index));
    }
    // Constructing the dialog is enough to read the index; no window is needed. An index out of
    // range is only shown as 0, not corrected: with 60 stored, tip 0 shows and the registry still
    // holds 60.
    CQxTipDlg dialog(nullptr);
    EXPECT_EQ(dialog.GetTipIndex(), c.shown);
    EXPECT_EQ(dialog.GetTipText(), Tip(c.shown));
    // A missing index is written back at once.
    EXPECT_EQ(MvCommon::GetLastTipOfTheDay(-5, 0), c.stored ? c.index : 0);
  }
}

TEST_F(TipDlgTest, NextTipPagesAndWrapsAndCloseStoresTheNextIndexAndTheCheckBox) {
  // Paging wraps but storing does not. From 54, two presses go to 55 and then 0, and closing
  // stores 1. From 55 with no press, closing stores 56, which the next dialog treats as 0.
  const struct {
    const char* name;
    long stored;
    int next_presses;
    bool clear_check;
    bool by_close_box;
    long shown, stored_after;
    int enabled_after;
  } kCases[] = {
      {"close at once", 7, 0, false, false, 7, 8, 1},
      {"two tips on", 7, 2, false, false, 9, 10, 1},
      {"past the last tip", 54, 2, false, false, 0, 1, 1},
      {"closing after the last stores 56", 55, 0, false, false, 55, 56, 1},
      {"check box cleared", 3, 0, true, false, 3, 4, 0},
      {"by the close box", 3, 1, true, true, 4, 5, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_registry->Clear();
    ASSERT_TRUE(MvCommon::SetLastTipOfTheDay(c.stored));
    CQxTipDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create());
    const HWND window = dialog.GetSafeHwnd();
    EXPECT_EQ(IsDlgButtonChecked(window, IDC_TIP_STARTUP), static_cast<UINT>(BST_CHECKED));
    ASSERT_NE(dialog.GetTipWindow(), nullptr);
    EXPECT_EQ(GetDlgCtrlID(dialog.GetTipWindow()), IDC_TIP_TEXT);
    EXPECT_FALSE(IsWindowEnabled(dialog.GetTipWindow()));
    // BM_CLICK is sent, not posted, so each press has been handled by the time the index is read
    // below.
    for (int i = 0; i < c.next_presses; ++i) SendDlgItemMessageA(window, IDC_TIP_NEXT, BM_CLICK, 0, 0);
    EXPECT_EQ(dialog.GetTipIndex(), c.shown);
    EXPECT_EQ(WindowText(dialog.GetTipWindow()), Tip(c.shown));
    if (c.clear_check) SendDlgItemMessageA(window, IDC_TIP_STARTUP, BM_CLICK, 0, 0);
    if (c.by_close_box)
      SendMessageA(window, WM_CLOSE, 0, 0);
    else
      SendDlgItemMessageA(window, IDCLOSE, BM_CLICK, 0, 0);
    // The close box's cancel comes as a posted command.
    EXPECT_TRUE(QxPumpUntil([&] { return !IsWindow(window); }));
    // Read only after the window has gone, because closing is what writes both values.
    EXPECT_EQ(MvCommon::GetLastTipOfTheDay(-5, 0), c.stored_after);
    EXPECT_EQ(MvCommon::GetTipOfTheDayEnabled(-5, 0), c.enabled_after);
  }
}

}  // namespace
