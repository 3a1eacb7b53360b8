// The broker's About box, made modeless from the program's own resources.
#include "broker/program/about_dialog.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutDialogTest, ShowsCaptionAndTheLinkAddress) {
  for (const char* address : {"10.0.0.1", ""}) {
    SCOPED_TRACE(address);
    CAboutDlg about(address, nullptr);
    ASSERT_TRUE(about.Create());
    EXPECT_EQ(about.GetWindowText(), CQxString("About Zorare Zedide"));
    EXPECT_EQ(about.GetDlgItemText(IDC_IP_ADDRESS), CQxString("IP Address: ") + CQxString(address));
    about.EndDialog(IDOK);
    EXPECT_EQ(about.GetSafeHwnd(), nullptr);
  }
}

}  // namespace
