/*
 * Runs the hidden window behind the tray icon. WindowProc ties the window to its object and passes
 * messages to OnMessage, which turns creation, destruction, the icon's mouse messages and the
 * on/off message into AddIcon, RemoveIcon and ShowDialog. AddIcon opens the driver and records
 * which values can be read; ShowDialog hands that driver and those flags to a new audio-control
 * dialog, which therefore depends on what AddIcon last found. The window class must be registered
 * before Create. Version, wave devices and icon calls go through ThePanelSystem, where tests put
 * their own functions.
 */
#include "micpanel/tray_panel.h"

#include "micpanel/micadra_resources.h"
#include "micpanel/panel_registry.h"
#include "micpanel/panel_system.h"

namespace {

constexpr int kTrayIconPixels = 16;

// Loaded without LR_SHARED, so the panel owns the handle and must destroy it; the icon of the
// window class is shared and must not be destroyed.
HICON LoadPanelIcon() {
  return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PANEL), IMAGE_ICON,
                                       kTrayIconPixels, kTrayIconPixels, 0));
}

}  // namespace

bool QxSystemCheckAsksToClose() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!ThePanelSystem().get_version(&version)) return true;
  if (version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS) return false;
  if (QxIsMciDeviceRegistered()) return false;
  // Asks to close only when there was a start entry to delete.
  return QxDeleteStartEntry();
}

CQxTrayPanel::~CQxTrayPanel() {
  // The dialog uses m_driver, so it goes first. DestroyWindow then runs WM_DESTROY, whose
  // RemoveIcon frees m_icon and sets it to null.
  m_dialog.reset();
  if (m_hwnd != nullptr) DestroyWindow(m_hwnd);
  if (m_icon != nullptr) DestroyIcon(m_icon);
}

bool CQxTrayPanel::RegisterWindowClass() {
  WNDCLASSA window_class = {};
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = &CQxTrayPanel::WindowProc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.hIcon = static_cast<HICON>(LoadImageA(window_class.hInstance, MAKEINTRESOURCEA(IDI_PANEL), IMAGE_ICON,
                                                     kTrayIconPixels, kTrayIconPixels, LR_SHARED));
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  window_class.lpszMenuName = "GenericMenu";
  window_class.lpszClassName = kQxTrayWindowClass;
  return RegisterClassA(&window_class) != 0;
}

bool CQxTrayPanel::Create() {
  if (CreateWindowExA(0, kQxTrayWindowClass, kQxTrayWindowTitle, WS_OVERLAPPEDWINDOW, 100, 100, 100, 100, nullptr,
                      nullptr, GetModuleHandleA(nullptr), this) == nullptr) {
    return false;
  }
  ShowWindow(m_hwnd, SW_HIDE);
  return true;
}

bool CQxTrayPanel::PreTranslateMessage(MSG* message) const {
  CAudioControlDialog* dialog = OpenDialog();
  return dialog != nullptr && dialog->PreTranslateMessage(message);
}

LRESULT CALLBACK CQxTrayPanel::WindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    // Stored here, before CreateWindowExA returns, because WM_CREATE already needs m_hwnd.
    // Messages that come earlier find no object and get the default handling.
    auto* self = static_cast<CQxTrayPanel*>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams);
    self->m_hwnd = hwnd;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<CQxTrayPanel*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(hwnd, message, w, l);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->m_hwnd = nullptr;
    return DefWindowProcA(hwnd, message, w, l);
  }
  return self->OnMessage(message, w, l);
}

LRESULT CQxTrayPanel::OnMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CREATE:
      // The icon and the driver are set up even when a close was posted; WM_DESTROY undoes both.
      if (QxSystemCheckAsksToClose()) PostMessageA(m_hwnd, WM_CLOSE, 0, 0);
      AddIcon();
      return 0;
    case WM_DESTROY:
      RemoveIcon();
      PostQuitMessage(0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(m_hwnd, &paint);
      EndPaint(m_hwnd, &paint);
      return 0;
    }
    case kQxTrayCallbackMessage:
      if (l == WM_LBUTTONDBLCLK && w == kQxTrayIconId) ShowDialog();
      return 0;
    case kQxTrayIconMessage:
      if (w != 0) AddIcon();
      else RemoveIcon();
      return 0;
    case WM_NCMOUSEMOVE: case WM_COMMAND: case WM_MOUSEMOVE: case WM_LBUTTONUP:
      return 0;
    default:
      return DefWindowProcA(m_hwnd, message, w, l);
  }
}

NOTIFYICONDATAA CQxTrayPanel::IconData() const {
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = m_hwnd;
  data.uID = kQxTrayIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kQxTrayCallbackMessage;
  data.hIcon = m_icon;
  lstrcpynA(data.szTip, kQxTrayTip, sizeof data.szTip);
  return data;
}

void CQxTrayPanel::AddIcon() {
  QxPanelSystem& system = ThePanelSystem();
  if (system.wave_output_count() == 0) return;
  if (!m_driver.Open()) return;
  if (QxIsTaskbarIconWanted()) {
    if (m_icon == nullptr) m_icon = LoadPanelIcon();
    NOTIFYICONDATAA data = IconData();
    if (system.notify_icon(NIM_ADD, &data)) m_icon_shown = true;
  }
  // Only whether each read succeeds is kept; the value itself is dropped. After either early
  // return above, the earlier flags stay.
  unsigned long value = 0;
  m_support.volume = m_driver.GetDriverVolume(&value);
  m_support.speed = m_driver.GetDriverSpeed(&value);
  m_support.tone = m_driver.GetDriverTone(&value);
}

void CQxTrayPanel::RemoveIcon() {
  // The shell finds the icon by hWnd and uID, so no other field needs to be marked valid.
  NOTIFYICONDATAA data = IconData();
  data.uFlags = 0;
  ThePanelSystem().notify_icon(NIM_DELETE, &data);
  m_icon_shown = false;
  if (m_icon != nullptr) DestroyIcon(m_icon);
  m_icon = nullptr;
  m_driver.Close();
}

void CQxTrayPanel::ShowDialog() {
  if (OpenDialog() == nullptr) {
    m_dialog = std::make_unique<CAudioControlDialog>(m_driver, m_support);
    if (!m_dialog->Create()) return;
  }
  CAudioControlDialog* dialog = OpenDialog();
  dialog->ShowWindow(SW_RESTORE);
  SetForegroundWindow(dialog->GetSafeHwnd());
}
