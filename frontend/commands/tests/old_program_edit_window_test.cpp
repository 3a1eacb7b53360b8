// An edit-control target in a program written for a Windows version before 4.0 (this test program is
// linked so): a control that refuses EM_SETSEL is then driven through its class's own procedure.
#include <windows.h>

#include <gtest/gtest.h>

#include "frontend/commands/edit_window.h"
#include "frontend/commands/tests/own_windows.h"

namespace {

TEST(OldProgramEditWindowTest, RefusedSelectionSwitchesToTheClassProcedure) {
  ASSERT_LT(GetProcessVersion(0), 0x40000u) << "the test program is not linked as an old program";
  QxOwnEdit edit(true);
  SendMessageA(edit.Window(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abcdef"));
  const LONG_PTR own_procedure = GetWindowLongPtrA(edit.Window(), GWLP_WNDPROC);
  CQxEditWindow target(edit.Window(), 0);

  target.SetSelection(2, 4);
  EXPECT_EQ(edit.selection_requests, 5) << "the attempts before the switch";
  EXPECT_EQ(GetWindowLongPtrA(edit.Window(), GWLP_WNDPROC), own_procedure) << "the window procedure was not restored";

  edit.selection_requests = 0;
  target.SetSelection(1, 3);
  EXPECT_EQ(edit.selection_requests, 0) << "the window's own procedure saw EM_SETSEL after the switch";
  DWORD start = 0, end = 0;
  SendMessageA(edit.Window(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 1u);
  EXPECT_EQ(end, 3u);
  EXPECT_EQ(GetWindowLongPtrA(edit.Window(), GWLP_WNDPROC), own_procedure) << "the window procedure was not restored";
}

}  // namespace
