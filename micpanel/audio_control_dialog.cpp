/*
 * Runs the slider dialog between the user and the audio driver. OnInitDialog sets the slider
 * ranges, loads the driver's values and starts the timer. From then on values flow both ways: a
 * scroll message writes one value to the driver, and each timer tick reads the values back into
 * the sliders. OnDialogMessage sends window messages to the handlers, while PreTranslateMessage
 * has to be called from the program's message loop. Closing stores the screen position that the
 * next opening reads.
 */
#include "micpanel/audio_control_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "micpanel/micadra_resources.h"
#include "micpanel/panel_registry.h"

namespace {

// A vertical trackbar has its minimum at the top, so values are turned round against this number:
// position 0 is value 100.
constexpr long kSliderTop = 100;
constexpr WPARAM kTickFrequency = 25;

// LR_SHARED leaves the icon to the system, so callers must not destroy the handle.
HICON PanelIcon(int size) {
  return static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PANEL), IMAGE_ICON, size, size, LR_SHARED));
}

// The About box: the panel's name and OK.
class CQxPanelAboutDlg : public CDialog {
 public:
  explicit CQxPanelAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

 protected:
  BOOL OnInitDialog() override {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(PanelIcon(16)));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(PanelIcon(16)));
    return TRUE;
  }
};

}  // namespace

CAudioControlDialog::CAudioControlDialog(const CQxAudioDriverLink& driver, const QxDriverSupport& support)
    : CDialog(IDD_AUDIO_CONTROL), m_driver(driver), m_support(support) {
  // The trackbar class must be registered before the dialog is created from its template, or the
  // sliders in it cannot be created.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};  // the sliders
  InitCommonControlsEx(&controls);
}

void CAudioControlDialog::SetSlider(int id, unsigned long value) {
  // Larger values are cut to 100 before the subtraction, so the position never goes below 0: value
  // 30 gives position 70, value 130 gives 0. TBM_SETPOS sends no scroll message, so showing a
  // value does not write it back to the driver.
  const long position = kSliderTop - static_cast<long>(std::min<unsigned long>(value, kSliderTop));
  SendDlgItemMessageA(m_hWnd, id, TBM_SETPOS, TRUE, position);
}

BOOL CAudioControlDialog::OnInitDialog() {
  // FALSE asks for this window's own copy of the system menu, which may be changed without
  // touching other windows.
  HMENU system_menu = GetSystemMenu(m_hWnd, FALSE);
  if (system_menu != nullptr) {
    AppendMenuA(system_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(system_menu, MF_STRING, IDM_ABOUTBOX, "About Vandrel Audio Control");
  }
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(PanelIcon(GetSystemMetrics(SM_CXICON))));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(PanelIcon(16)));

  // The range comes before any SetSlider call, because a trackbar forces its position into the
  // range it has at that moment.
  for (int id : {IDC_VOLUME, IDC_TONE, IDC_SPEED}) {
    SendDlgItemMessageA(m_hWnd, id, TBM_SETTICFREQ, kTickFrequency, 0);
    SendDlgItemMessageA(m_hWnd, id, TBM_SETRANGE, TRUE, MAKELPARAM(0, kSliderTop));
  }
  unsigned long value = 0;
  // When a get fails, the slider stays where it is. Speed and tone are also disabled if the driver
  // did not answer for them at start.
  if (m_driver.GetDriverVolume(&value)) SetSlider(IDC_VOLUME, value);
  if (m_support.speed) {
    if (m_driver.GetDriverSpeed(&value)) SetSlider(IDC_SPEED, value);
  } else {
    EnableWindow(GetDlgItem(m_hWnd, IDC_SPEED), FALSE);
  }
  if (m_support.tone) {
    if (m_driver.GetDriverTone(&value)) SetSlider(IDC_TONE, value);
  } else {
    EnableWindow(GetDlgItem(m_hWnd, IDC_TONE), FALSE);
  }

  // The output column is not used: out of sight behind the narrowed right edge.
  CheckDlgButton(m_hWnd, IDC_SPEAKER, BST_UNCHECKED);
  CheckDlgButton(m_hWnd, IDC_HEADSET, BST_UNCHECKED);
  for (int id : {IDC_SPEAKER, IDC_HEADSET, IDC_OUTPUT, IDC_PHONES, IDC_MIC}) EnableWindow(GetDlgItem(m_hWnd, id), FALSE);
  RECT window = {};
  GetWindowRect(m_hWnd, &window);
  // The dialog keeps three quarters of its width, with fractions dropped: 401 pixels become 300.
  const int width = static_cast<int>((window.right - window.left) * 0.75);
  SetWindowPos(m_hWnd, nullptr, 0, 0, width, window.bottom - window.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  SetTimer(kTimerId, kTimerMs);
  PlaceAtStoredPosition();
  m_always_on_top = false;
  CheckMenuItem(GetMenu(m_hWnd), ID_ALWAYS_ON_TOP, MF_BYCOMMAND | MF_UNCHECKED);
  return TRUE;
}

// A zero in either coordinate counts as nothing stored. A position at or past the primary screen's
// right or bottom edge is ignored too: on a screen 1024 wide, x = 1024 leaves the dialog where it
// was created.
void CAudioControlDialog::PlaceAtStoredPosition() {
  long x = 0, y = 0;
  if (!QxReadDialogPosition(&x, &y) || x == 0 || y == 0) return;
  if (x >= GetSystemMetrics(SM_CXSCREEN) || y >= GetSystemMetrics(SM_CYSCREEN)) return;
  SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
}

// Reads the position from the control, so every kind of scroll message is handled alike; position
// 30 sends value 70. The result of the send is not checked: the next timer tick shows what the
// driver really holds.
void CAudioControlDialog::OnSliderMoved(HWND slider) {
  const long position = static_cast<long>(::SendMessageA(slider, TBM_GETPOS, 0, 0));
  const unsigned long value = static_cast<WORD>(kSliderTop - position);
  switch (GetDlgCtrlID(slider)) {
    case IDC_VOLUME: m_driver.SetDriverVolume(value); break;
    case IDC_SPEED: m_driver.SetDriverSpeed(value); break;
    case IDC_TONE: m_driver.SetDriverTone(value); break;
    default: break;
  }
}

void CAudioControlDialog::FollowDriver() {
  unsigned long value = 0;
  if (m_driver.GetDriverVolume(&value)) SetSlider(IDC_VOLUME, value);
  if (m_driver.GetDriverSpeed(&value)) SetSlider(IDC_SPEED, value);
  if (m_driver.GetDriverTone(&value)) SetSlider(IDC_TONE, value);
}

void CAudioControlDialog::OnActivate(bool active) {
  if (!active) {
    // Without the always-on-top mark, a dialog that loses activation goes behind all other
    // windows.
    SetWindowPos(m_hWnd, m_always_on_top ? HWND_TOPMOST : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  ShowWindow(SW_SHOWNORMAL);  // restores a minimised or maximised dialog
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The position has to be read while the window still exists, so destroying it comes last.
void CAudioControlDialog::OnClose() {
  RECT window = {};
  GetWindowRect(m_hWnd, &window);
  QxWriteDialogPosition(window.left, window.top);
  KillTimer(kTimerId);
  DestroyWindow();
}

void CAudioControlDialog::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_hWnd, &paint);
  if (IsIconic(m_hWnd)) {
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    QxDrawCentredIcon(dc, client, PanelIcon(GetSystemMetrics(SM_CXICON)));
  } else {
    const struct { int frame, bitmap; } kPictures[] = {
        {IDC_VOLUME_PICTURE, IDB_VOLUME}, {IDC_TONE_PICTURE, IDB_TONE}, {IDC_SPEED_PICTURE, IDB_SPEED}};
    HDC memory = CreateCompatibleDC(dc);
    for (const auto& picture : kPictures) {
      HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(picture.bitmap));
      if (bitmap == nullptr) continue;
      RECT frame = {};
      GetWindowRect(GetDlgItem(m_hWnd, picture.frame), &frame);
      // The frame's rectangle is in screen coordinates; as two points it is mapped to the client
      // area that BitBlt draws in.
      MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&frame), 2);
      BITMAP size = {};
      GetObjectA(bitmap, sizeof size, &size);
      HGDIOBJ before = SelectObject(memory, bitmap);
      // SRCAND lets the dialog's background show through where the bitmap is white.
      BitBlt(dc, frame.left, frame.top, size.bmWidth, size.bmHeight, memory, 0, 0, SRCAND);
      // The bitmap is selected out first, since GDI does not delete one still selected into a
      // device context.
      SelectObject(memory, before);
      DeleteObject(bitmap);
    }
    DeleteDC(memory);
  }
  EndPaint(m_hWnd, &paint);
}

// Changes just the flag and the menu's check mark; the window order follows at the next
// deactivation, in OnActivate.
void CAudioControlDialog::ToggleAlwaysOnTop() {
  m_always_on_top = !m_always_on_top;
  CheckMenuItem(GetMenu(m_hWnd), ID_ALWAYS_ON_TOP, MF_BYCOMMAND | (m_always_on_top ? MF_CHECKED : MF_UNCHECKED));
}

void CAudioControlDialog::ShowAbout() {
  CQxPanelAboutDlg about(this);
  about.DoModal();
}

bool CAudioControlDialog::PreTranslateMessage(MSG* message) {
  if (m_hWnd == nullptr || (message->hwnd != m_hWnd && !IsChild(m_hWnd, message->hwnd))) return false;
  // Taking the key here keeps it from IsDialogMessageA, which would turn it into an OK or Cancel
  // command.
  if (message->message == WM_KEYDOWN && (message->wParam == VK_ESCAPE || message->wParam == VK_RETURN)) return true;
  return IsDialogMessageA(m_hWnd, message) != 0;
}

BOOL CAudioControlDialog::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_VSCROLL:
      // A null l means a scroll bar of the window itself, not one of the sliders.
      if (l != 0) OnSliderMoved(reinterpret_cast<HWND>(l));
      return TRUE;
    case WM_TIMER:
      if (w == kTimerId) FollowDriver();
      return TRUE;
    case WM_ACTIVATE:
      OnActivate(LOWORD(w) != WA_INACTIVE);
      return FALSE;  // the dialog's default keeps its focus handling
    case WM_CLOSE:
      OnClose();
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command internally, so they are masked off
      // before comparing.
      if ((w & 0xFFF0) != IDM_ABOUTBOX) return FALSE;
      ShowAbout();
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(w)) {
        // Exit goes through WM_CLOSE, so this way out stores the position too.
        case ID_APP_EXIT: SendMessage(WM_CLOSE); return TRUE;
        case ID_APP_ABOUT: ShowAbout(); return TRUE;
        case ID_ALWAYS_ON_TOP: ToggleAlwaysOnTop(); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}
