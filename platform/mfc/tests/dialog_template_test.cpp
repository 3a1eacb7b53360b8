/*
 * Has the system create a modeless dialog from a template built in memory, then reads caption,
 * control classes and texts back from the live windows, so the template's layout is judged by the
 * system's own reading of it.
 */
#include "platform/mfc/dialog_template.h"

#include <gtest/gtest.h>

namespace {

// A dialog made from a template built in memory shows its caption and controls with their texts.
TEST(DialogTemplateTest, ADialogFromTheBuiltTemplateHasItsControls) {
  CDialogTemplate face("Caf\xE9 settings", WS_POPUP | WS_CAPTION, 120, 60);
  face.AddItem(101, CDialogTemplate::kStatic, "A label", SS_LEFT, 5, 5, 100, 10);
  face.AddItem(102, CDialogTemplate::kEdit, "text", ES_AUTOHSCROLL, 5, 20, 100, 12);
  face.AddItem(IDOK, CDialogTemplate::kButton, "OK", BS_DEFPUSHBUTTON, 5, 40, 40, 14);
  // The procedure returns FALSE to each message, so the dialog manager does its default work and
  // the controls keep the texts the template gave them.
  HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), face.Get(), nullptr,
                                           [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(dialog, nullptr);
  char text[64] = {};
  GetWindowTextA(dialog, text, sizeof(text));
  EXPECT_STREQ(text, "Caf\xE9 settings");
  constexpr struct {
    int id;
    const char* klass;
    const char* text;
  } kItems[] = {{101, "Static", "A label"}, {102, "Edit", "text"}, {IDOK, "Button", "OK"}};
  for (const auto& item : kItems) {
    SCOPED_TRACE(item.id);
    HWND control = GetDlgItem(dialog, item.id);
    ASSERT_NE(control, nullptr);
    char name[32] = {};
    GetClassNameA(control, name, sizeof(name));
    // Window class names do not depend on case, so the comparison ignores it.
    EXPECT_STRCASEEQ(name, item.klass);
    GetWindowTextA(control, text, sizeof(text));
    EXPECT_STREQ(text, item.text);
  }
  DestroyWindow(dialog);
}

}  // namespace
