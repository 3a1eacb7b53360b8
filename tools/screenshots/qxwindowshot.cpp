// qxwindowshot <window> <picture.bmp> (the windows: see Usage): shows one of the front-end's windows as the
// front-end shows it and writes what the screen shows of it as a 24-bit BMP file. A tool for a display
// that draws (Wine's X11 driver under Xvfb, tools/screenshots.sh), not a test.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frontend/app/about_dlg.h"
#include "frontend/app/ctl_bar.h"
#include "frontend/app/ctl_bar_menus.h"
#include "frontend/app/mv_common.h"
#include "frontend/app/mv_recognizer_app.h"
#include "frontend/app/splash_wnd.h"
#include "frontend/app/text_wnd.h"
#include "frontend/app/tip_dlg.h"
#include "frontend/app/warning_dlg.h"
#include "clients/profilon.h"

namespace {

constexpr unsigned long kSplashBitmap = 160;  // the start-up splash's bitmap id (the program's own art)

// Lets the windows paint: dispatches this thread's messages for wait_ms.
void Pump(unsigned long wait_ms) {
  for (const ULONGLONG end = GetTickCount64() + wait_ms; GetTickCount64() < end;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// The window's screen area as a bottom-up 24-bit BMP; false when the screen could not be read or the
// file not written.
bool WriteScreenOf(HWND window, const char* path) {
  RECT place{};
  if (!GetWindowRect(window, &place)) return false;
  const int width = place.right - place.left, height = place.bottom - place.top;
  if (width <= 0 || height <= 0) return false;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  const DWORD row = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  header.biSizeImage = row * static_cast<DWORD>(height);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  if (picture && memory) {
    HGDIOBJ old = SelectObject(memory, picture);
    copied = BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY) != FALSE;
    GdiFlush();
    SelectObject(memory, old);
  }
  bool written = false;
  if (copied) {
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(file) + sizeof(header);
    file.bfSize = file.bfOffBits + header.biSizeImage;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(static_cast<const char*>(bits), header.biSizeImage);
    written = static_cast<bool>(out.flush());
  }
  if (picture) DeleteObject(picture);
  if (memory) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return written;
}

// The users the settings popup offers, and nothing else of an engine.
class PictureEngine : public CQxBarEngine {
 public:
  int GetAlternatives(std::vector<CQxString>*) override { return 0; }
  void SelectAlternative(const CQxString&) override {}
  int GetContextNames(std::vector<CQxString>*) override { return 0; }
  void SetContext(const CQxString&) override {}
  unsigned long GetAvailableUsers(CQxUserList* list) override {
    for (const char* name : {"Anna", "Bob", "Carla"}) list->Add(CQxUser(name, name[0] == 'B' ? 0 : 1));
    return 1;
  }
  void SetCurrentUser(const CQxUser&) override {}
  int IsDestinationActive() const override { return 0; }
  int PreOpen() override { return 0; }
  void PostOpen(int, int, const CQxFileName&) override {}
  int PreSave() override { return 0; }
  void PostSave(int, int, const CQxFileName&) override {}
  int PreAdaptation() override { return 0; }
  void PostAdaptation() override {}
  HWND GetAdaptationHandle() const override { return nullptr; }
  void StopBecauseTraining() override {}
  void OldRestart() override {}
  void ChangeUser() override {}
  unsigned long GetState() const override { return 0; }
  unsigned long Can(unsigned long) const override { return 0; }
  CQxMvRecognizerApp* GetRecognizerApp() const override { return nullptr; }
  void ActivateAlternativeSelection(unsigned long) override {}
  void DeactivateAlternativeSelection() override {}
};

// The bar as far as the settings popup needs it: a window that measures and draws the owner-drawn items.
class PictureBar : public CQxCtlBarOperations, public CQxCtlBarMenuHost {
 public:
  PictureBar() {
    WNDCLASSA owner_class{};
    owner_class.lpfnWndProc = &PictureBar::Procedure;
    owner_class.hInstance = GetModuleHandleA(nullptr);
    owner_class.lpszClassName = "QxPictureBar";
    RegisterClassA(&owner_class);
    m_window = CreateWindowExA(WS_EX_TOOLWINDOW, "QxPictureBar", "Quillora", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 34,
                               nullptr, nullptr, owner_class.hInstance, nullptr);
  }
  ~PictureBar() override { DestroyWindow(m_window); }
  void OnStateSet(unsigned long, unsigned long) override {}
  void SetAboveVOR(unsigned long) override {}
  void OnMicrophoneOn() override {}
  void OnMicrophoneOff() override {}
  void OnSleepingChanged(unsigned long) override {}
  void OnSpellingChanged(unsigned long) override {}
  void OnCommandModeChanged(unsigned long) override {}
  void OnUserChanged(const CQxUser&) override {}
  void OnCloseApp() override {}
  void OnRecord2() override {}
  void OnPlay2() override {}
  void OnQXCommandButton(unsigned long) override {}
  HWND GetSafeHwnd() const override { return m_window; }
  CQxLevelMeter* GetLevelMeter() const override { return nullptr; }
  int GetDockingEdge() const override { return 1; }
  int IsHidden() const override { return 0; }
  unsigned long GetMode() const override { return 2; }
  int IsFloating() const override { return 0; }
  void OnRestore() override {}
  void OnWhatCanISay() override {}

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_MEASUREITEM) {
      CQxCtlBarMenus::MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(l));
      return TRUE;
    }
    if (message == WM_DRAWITEM) {
      CQxCtlBarMenus::DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
    }
    return DefWindowProcA(window, message, w, l);
  }
  HWND m_window;
};

// Shows the settings popup at (300, 40) with its "&Activate" submenu open and writes the screen of both
// while the popup's modal loop runs; true when written.
bool ShootSettingsMenu(const char* path) {
  CQxSystem().SetCurrentUser(CQxUser("Carla", 1));
  PictureEngine engine;
  PictureBar bar;
  static const char* picture_path = path;
  static bool written = false;
  CQxCtlBarMenus::Options options;
  options.track_popup = [](HMENU menu, HWND owner) {
    SetForegroundWindow(owner);
    SetTimer(nullptr, 0, 700, [](HWND, UINT, UINT_PTR timer, DWORD) {
      static int ticks = 0;
      if (++ticks == 1) {
        // Opens the submenu: the popup's last item.
        keybd_event(VK_UP, 0, 0, 0);
        keybd_event(VK_UP, 0, KEYEVENTF_KEYUP, 0);
        keybd_event(VK_RIGHT, 0, 0, 0);
        keybd_event(VK_RIGHT, 0, KEYEVENTF_KEYUP, 0);
        return;
      }
      KillTimer(nullptr, timer);
      HWND desktop = GetDesktopWindow();
      written = WriteScreenOf(desktop, picture_path);
      EndMenu();
    });
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, 300, 40, 0, owner, nullptr);
  };
  CQxCtlBarMenus menus(&engine, &bar, &bar, nullptr, options);
  menus.OnUser();
  return written;
}

int Usage() {
  std::fputs("usage: qxwindowshot <hint|splash|wcis|tip|about|warning|settings|settingsmenu|bar-top|bar-left|"
             "bar-floating|bar-dictation|bar-command|tray-menu|customise-menu> <picture.bmp>\n",
             stderr);
  return 2;
}

// The docking state the bar finds at its start.
void StoreEdge(int edge) {
  CQxDockBlock block;
  block.state = edge;
  block.always_on_top = 1;
  for (int32_t& size : block.docked_size) size = 34;
  block.floating = RECT{200, 200, 600, 240};
  unsigned char bytes[CQxDockBlock::kSize];
  QxWriteDockBlock(block, bytes);
  MvCommon::SetToolbarState(bytes, sizeof(bytes));
}

// Where a popup menu's picture goes while the menu is tracked.
const char* g_menu_picture = nullptr;
bool g_menu_written = false;

// Takes the picture of the popup menu shown now and closes it.
void CALLBACK ShootMenu(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (HWND menu = FindWindowA("#32768", nullptr)) g_menu_written = WriteScreenOf(menu, g_menu_picture);
  EndMenu();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string which = argv[1];
  HWND shown = nullptr;
  std::unique_ptr<CQxMvRecognizerApp> app;
  // The dialogs are shown modeless here, so that this thread can take their picture.
  std::unique_ptr<CDialog> dialog;
  if (which == "hint") {
    // Where a recognised command leaves it: next to the pointer.
    SetCursorPos(420, 260);
    ShowCommandHint(nullptr, 60000, "Please repeat!");
    if (CQxTextWnd* hint = CQxTextWnd::GetCurrent()) shown = hint->GetSafeHwnd();
  } else if (which == "splash") {
    CSplashWnd::EnableSplashScreen(TRUE);
    CQxChunkValueList<CQxString> lines;
    lines.Append("Quillora");
    lines.Append("Starting...");
    const POINT positions[] = {{4, 2}, {4, 16}};
    CSplashWnd::ShowSplashScreen(nullptr, 60, kSplashBitmap, TRUE, &lines, positions);
    if (CSplashWnd* splash = CSplashWnd::GetCurrent()) shown = splash->GetSafeHwnd();
  } else if (which == "wcis") {
    // The front-end's recognizer application over the dict.ini and punct.ini beside this program, as a
    // dictation shows it: the dictation mode's topic alone.
    app = std::make_unique<CQxMvRecognizerApp>(nullptr);
    app->OpenWhatCanISay();
    app->OnStateSet(0, 7);
    shown = app->GetWhatCanISayHwnd();
  } else if (which == "tip" || which == "about" || which == "warning") {
    if (which == "tip") dialog = std::make_unique<CQxTipDlg>(nullptr);
    else if (which == "about") dialog = std::make_unique<CQxAboutDlg>(nullptr);
    else dialog = std::make_unique<CQxWarningDlg>("Open", nullptr, nullptr);
    if (dialog->Create()) shown = dialog->GetSafeHwnd();
    if (shown) ShowWindow(shown, SW_SHOW);
  } else if (which == "settings") {
    CQxUserSettingsDlg settings(nullptr, {});
    settings.Create(CQxUser("Carla", 1));
    Pump(1500);
    return WriteScreenOf(settings.GetSafeHwnd(), argv[2]) ? 0 : 1;
  } else if (which == "settingsmenu") {
    return ShootSettingsMenu(argv[2]) ? 0 : 1;
  } else if (which.rfind("bar-", 0) == 0 || which == "tray-menu" || which == "customise-menu") {
    MvCommon::SetTipOfTheDayEnabled(0);
    // Not a first start: the new-user wizard would come before the bar.
    MvCommon::GetExecutionNumber(1);
    StoreEdge(which == "bar-left" ? CQxDockBlock::kLeft
              : which == "bar-floating" ? CQxDockBlock::kFloating
                                        : CQxDockBlock::kTop);
    auto bar = std::make_unique<CQxCtlBar>();
    if (!bar->Create()) return 1;
    Pump(1500);
    if (which == "tray-menu" || which == "customise-menu") {
      g_menu_picture = argv[2];
      SetTimer(nullptr, 0, 1000, ShootMenu);
      if (which == "tray-menu") {
        bar->Menus().OnTaskbarNotify(WM_RBUTTONDOWN);
      } else {
        const HMENU menu = bar->GetToolBar()->BuildCustomiseMenu(POINT{10, 10});
        POINT at{10, 10};
        ClientToScreen(bar->GetToolBar()->GetSafeHwnd(), &at);
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y + 20, 0, bar->GetToolBar()->GetSafeHwnd(), nullptr);
        DestroyMenu(menu);
      }
      return g_menu_written ? 0 : 1;
    }
    // The bar in a recognizer state of its own: dictating with speech above the threshold, or
    // listening for commands.
    const unsigned long state = which == "bar-dictation" ? QXRA_LISTENING
                                : which == "bar-command"  ? QXRA_COMMAND_LISTENING
                                                          : bar->GetRecognizerState();
    if (state != bar->GetRecognizerState()) {
      bar->OnStateSet(bar->GetRecognizerState(), state);
      bar->SetAboveVOR(state == QXRA_LISTENING);
      Pump(500);
    }
    const bool written = WriteScreenOf(bar->GetSafeHwnd(), argv[2]);
    return written ? 0 : 1;
  } else {
    return Usage();
  }
  if (!shown) {
    std::fprintf(stderr, "qxwindowshot: the %s window was not shown\n", which.c_str());
    return 1;
  }
  Pump(1500);
  if (!WriteScreenOf(shown, argv[2])) {
    std::fprintf(stderr, "qxwindowshot: the screen of the %s window could not be written to %s\n", which.c_str(),
                 argv[2]);
    return 1;
  }
  return 0;
}
