// CAudioControlDialog: the modeless dialog with three vertical sliders for volume, tone and speed of
// the dictation audio driver. Slider position p stands for the driver value 100 - p (the top is 100);
// the dialog follows the driver four times a second and keeps its screen place in the position key
// (panel_registry.h). The driver link and the support flags belong to the tray program.
#ifndef MICPANEL_AUDIO_CONTROL_DIALOG_H
#define MICPANEL_AUDIO_CONTROL_DIALOG_H

#include "micpanel/audio_driver_link.h"
#include "platform/mfc.h"

// Which values the driver answered when the panel asked at start.
struct QxDriverSupport {
  bool volume = false;
  bool speed = false;
  bool tone = false;
};

class CAudioControlDialog : public CDialog {
 public:
  static constexpr UINT_PTR kTimerId = 1;
  static constexpr UINT kTimerMs = 250;

  // driver must outlive the dialog.
  CAudioControlDialog(const CQxAudioDriverLink& driver, const QxDriverSupport& support);
  CQxString GetObjectType() const override { return "CAudioControlDialog"; }

  // Open from Create() until closed (WM_CLOSE or "&Exit").
  bool IsOpen() const { return m_hWnd != nullptr; }
  bool IsAlwaysOnTop() const { return m_always_on_top; }
  // The program's message pre-translation for this dialog: swallows Escape and Enter, so that neither
  // closes it, and gives it its keyboard navigation. True when the message was taken.
  bool PreTranslateMessage(MSG* message);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  BOOL OnDialogMessage(UINT message, WPARAM w, LPARAM l) override;

 private:
  void SetSlider(int id, unsigned long value);
  void OnSliderMoved(HWND slider);
  void FollowDriver();
  void OnActivate(bool active);
  void OnClose();
  void OnPaint();
  void ToggleAlwaysOnTop();
  void ShowAbout();
  void PlaceAtStoredPosition();

  const CQxAudioDriverLink& m_driver;
  QxDriverSupport m_support;
  bool m_always_on_top = false;
};

#endif  // MICPANEL_AUDIO_CONTROL_DIALOG_H
