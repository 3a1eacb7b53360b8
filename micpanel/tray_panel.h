// CQxTrayPanel: the tray program's hidden window "TaskbarWindow" of class "TaskbarClass" with its state:
// the opened audio driver, the tray icon, the driver's support flags and the audio-control dialog,
// which a double click on the icon opens. Message 1324 adds (wParam nonzero) or removes the icon.
#ifndef MICPANEL_TRAY_PANEL_H
#define MICPANEL_TRAY_PANEL_H

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "micpanel/audio_control_dialog.h"
#include "micpanel/audio_driver_link.h"

inline constexpr const char* kQxTrayWindowClass = "TaskbarClass";
inline constexpr const char* kQxTrayWindowTitle = "TaskbarWindow";
inline constexpr UINT kQxTrayCallbackMessage = 1025;
inline constexpr UINT kQxTrayIconMessage = 1324;
inline constexpr UINT kQxTrayIconId = 143;
inline constexpr const char* kQxTrayTip = "Vandrel Audio";

// The check when the window is made: true asks the program to close. The version cannot be read: close.
// On Windows 95 without the dictation driver's MCI device the program removes its own start entry and
// closes when that succeeds. Otherwise it stays.
bool QxSystemCheckAsksToClose();

class CQxTrayPanel {
 public:
  CQxTrayPanel() = default;
  ~CQxTrayPanel();
  CQxTrayPanel(const CQxTrayPanel&) = delete;
  CQxTrayPanel& operator=(const CQxTrayPanel&) = delete;

  // Registers the window class of the module; false when that fails.
  static bool RegisterWindowClass();
  // Makes the hidden window (of the registered class) and hides it; false when it cannot be made.
  bool Create();
  HWND GetSafeHwnd() const { return m_hwnd; }

  bool IsIconShown() const { return m_icon_shown; }
  bool IsDriverOpen() const { return m_driver.IsOpen(); }
  const QxDriverSupport& Support() const { return m_support; }
  // The dialog while it is open, else null.
  CAudioControlDialog* OpenDialog() const { return m_dialog && m_dialog->IsOpen() ? m_dialog.get() : nullptr; }
  // Gives the open dialog its keyboard messages; true when it took the message.
  bool PreTranslateMessage(MSG* message) const;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l);
  void AddIcon();
  void RemoveIcon();
  void ShowDialog();
  NOTIFYICONDATAA IconData() const;

  HWND m_hwnd = nullptr;
  HICON m_icon = nullptr;
  bool m_icon_shown = false;
  CQxAudioDriverLink m_driver;
  QxDriverSupport m_support;
  std::unique_ptr<CAudioControlDialog> m_dialog;
};

#endif  // MICPANEL_TRAY_PANEL_H
