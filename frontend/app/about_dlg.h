// CQxAboutDlg: the About box: product name, the program's product version and the animated logo
// (the clip resource 255, played endlessly while the box is open). A clip that does not load leaves
// the box without animation.
#ifndef FRONTEND_APP_ABOUT_DLG_H
#define FRONTEND_APP_ABOUT_DLG_H

#include "frontend/app/animation_wnd.h"
#include "platform/mfc.h"

class CQxAboutDlg : public CDialog {
 public:
  explicit CQxAboutDlg(CWnd* parent = nullptr);
  CQxString GetObjectType() const override { return "CQxAboutDlg"; }

  // "Version: a.b.c.d" from the product version of the program file; "Version: " alone without one.
  static CQxString VersionLine(const CQxString& program_path);
  // The animation window, for the tests.
  const CQxAnimationWnd& GetAnimation() const { return m_animation; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override;
  void OnCancel() override;

 private:
  void Close();

  CQxAnimationWnd m_animation;
  CFont m_bold_font;
};

#endif  // FRONTEND_APP_ABOUT_DLG_H
