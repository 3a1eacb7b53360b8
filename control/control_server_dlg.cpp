/*
 * Runs the server's main window: debug lines, the last request and reply, and the settings
 * listing. Text from any thread is copied to the heap and posted, and OnDialogMessage shows and
 * frees it on the window's own thread. The debug flag and the window's visibility are checked
 * before posting, so text that arrives while either is off is dropped, not queued. The settings
 * read in the constructor control the output, while the listing reads them afresh.
 */
#include "control/control_server_dlg.h"

#include <cstdio>
#include <string>

#include "audio/errors/error_handler.h"
#include "control/control_names.h"
#include "control/control_settings.h"
#include "control/tactoria_resources.h"

namespace {

const char* OnOff(bool on) { return on ? kQxOn : kQxOff; }

CQxString Now() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char text[32];
  std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  return text;
}

CQxString ProgramFile() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

CQxString ProductVersion(const CQxString& file) {
  CQxString text;
  CQxBinVersion(file).GetProductVersionText(text);
  return text;
}

// The buffer starts zeroed, so a missing resource gives an empty text; longer texts are cut at 255
// characters.
CQxString LoadText(UINT id) {
  char text[256] = {};
  LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof(text));
  return text;
}

// The About box: the program file's name and its product version.
class CQxAboutDlg : public CDialog {
 public:
  CQxAboutDlg() : CDialog(IDD_ABOUTBOX) {}

 protected:
  BOOL OnInitDialog() override {
    const std::string path = ProgramFile().str();
    // For "C:\Apps\x.exe" the last backslash is at 7, so the name starts at 8. Without a
    // backslash, npos + 1 wraps to 0 and the whole path is kept.
    const std::string name = path.substr(path.rfind('\\') + 1);
    SetWindowText(("About " + name).c_str());
    SetDlgItemText(IDC_ABOUT_VERSION, (name + "  " + ProductVersion(path).str()).c_str());
    return TRUE;
  }
};

}  // namespace

CQxControlServerDlg::CQxControlServerDlg(unsigned long installation_error)
    : CDialog(IDD_CONTROLSERVER_DIALOG), m_installation_error(installation_error) {
  CQxControlRegistry settings;
  m_debug_output = settings.DebugOutput();
  m_max_debug_lines = settings.MaxDebugLines();
}

bool CQxControlServerDlg::CanShow() const { return m_debug_output && m_hWnd && IsWindowVisible(m_hWnd); }

// The copy belongs to the message once it is posted, and the handler deletes it. If posting fails
// nobody will receive it, so it is deleted here.
void CQxControlServerDlg::PostText(UINT message, const CQxString& text) {
  auto* copy = new CQxString(text);
  if (!PostMessage(message, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
}

void CQxControlServerDlg::AddDebugLine(const CQxString& text) {
  // The time is taken at the call, not when the window gets round to showing the line.
  if (CanShow()) PostText(kQxAddDebugLineMessage, Now() + "  " + text);
}
void CQxControlServerDlg::SetLastReceived(const CQxString& text) {
  if (CanShow()) PostText(kQxSetLastReceivedMessage, text);
}
void CQxControlServerDlg::SetLastSent(const CQxString& text) {
  if (CanShow()) PostText(kQxSetLastSentMessage, text);
}

// Touches the controls directly, so it is meant for the window's thread; other callers go through
// AddDebugLine.
void CQxControlServerDlg::AppendLine(const CQxString& line) {
  HWND list = GetDlgItem(m_hWnd, IDC_DEBUG_LIST);
  const LRESULT index = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.GetText()));
  ::SendMessageA(list, LB_SETCURSEL, index, 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the selected-line field has to be updated here.
  SetDlgItemText(IDC_SELECTED, line.GetText());
  if (m_max_debug_lines && static_cast<unsigned long>(::SendMessageA(list, LB_GETCOUNT, 0, 0)) > m_max_debug_lines)
    ::SendMessageA(list, LB_DELETESTRING, 0, 0);
}

// The flag must be on when the line is added, or CanShow drops it. So the "disabled" line comes
// before the change and the "enabled" line after it.
void CQxControlServerDlg::ToggleDebugOutput() {
  if (m_debug_output) {
    AddDebugLine("Debug output disabled");
    m_debug_output = false;
    SetDlgItemText(IDC_DEBUG_TOGGLE, "Enable");
  } else {
    m_debug_output = true;
    SetDlgItemText(IDC_DEBUG_TOGGLE, "Disable");
    AddDebugLine("Debug output enabled");
  }
}

void CQxControlServerDlg::OnInfo() {
  const bool before = m_debug_output;
  // Switched on for the listing, so it appears even when debug output is off; the window must
  // still be visible.
  m_debug_output = true;
  CQxControlRegistry s;
  CQxString installation_text;
  TheErrorHandler().GetText(static_cast<long>(m_installation_error), installation_text);
  const std::string lines[] = {
      "NOT using counter",
      "",
      "REGISTRY settings",
      "-----------------",
      std::string("log file ") + OnOff(s.Logfile()),
      std::string("delete log file ") + OnOff(s.DeleteLogfile()),
      "log file name: " + s.LogfileName().str(),
      "max log file size: " + std::to_string(s.MaxLogfileSize()),
      "device name: " + s.DeviceName().str(),
      std::string("visible ") + OnOff(s.Visible()),
      std::string("debug output ") + OnOff(s.DebugOutput()),
      "max debug lines: " + std::to_string(s.MaxDebugLines()),
      "port name: " + s.Port().str(),
      std::string("tester ") + OnOff(s.Tester()),
      std::string("minimize ") + OnOff(s.Minimize()),
      "messages " + QxControlMessageHandlingName(s.MessageHandling()).str(),
      std::string("counter ") + OnOff(s.Counter()),
      std::string("delta ") + OnOff(s.Delta()),
      std::string("MCI ") + OnOff(s.UseMCI()),
      "",
      installation_text.str(),
      "",
  };
  for (const std::string& line : lines) AddDebugLine(line);
  // Can be restored at once although the lines may still be queued, because the flag is checked
  // when posting, not when showing.
  m_debug_output = before;
}

BOOL CQxControlServerDlg::OnInitDialog() {
  const CQxString about = LoadText(IDS_ABOUTBOX);
  HMENU system_menu = GetSystemMenu(m_hWnd, FALSE);
  if (system_menu && !about.IsEmpty()) {
    AppendMenuA(system_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(system_menu, MF_STRING, IDM_ABOUTBOX, about.GetText());
  }
  SetWindowText((LoadText(IDS_APP_TITLE) + " " + ProductVersion(ProgramFile())).GetText());
  SetDlgItemText(IDC_LAST_RECEIVED, "none");
  SetDlgItemText(IDC_LAST_SENT, "none");
  // Inverting and then toggling brings the flag back to its value and sets the button text to
  // match: on becomes off, then on again with "Disable".
  m_debug_output = !m_debug_output;
  ToggleDebugOutput();
  ShowWindow(SW_MINIMIZE);
  // Posted, so the window is hidden only after this method has returned and messages are being
  // processed.
  PostMessage(WM_COMMAND, ID_HIDE, 0);
  ToggleDebugOutput();
  return TRUE;
}

BOOL CQxControlServerDlg::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case kQxAddDebugLineMessage:
    case kQxSetLastSentMessage:
    // The message carries a pointer that is freed here, so these ids may only be sent by PostText,
    // with a heap-allocated CQxString.
    case kQxSetLastReceivedMessage: {
      auto* text = reinterpret_cast<CQxString*>(l);
      if (message == kQxAddDebugLineMessage) AppendLine(*text);
      else SetDlgItemText(message == kQxSetLastSentMessage ? IDC_LAST_SENT : IDC_LAST_RECEIVED, text->GetText());
      delete text;
      return TRUE;
    }
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command internally, so they are masked off
      // before comparing.
      if ((w & 0xFFF0) == IDM_ABOUTBOX) {
        CQxAboutDlg().DoModal();
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case IDC_EXIT: EndDialog(IDOK); return TRUE;
        case ID_INFO: OnInfo(); return TRUE;
        case ID_HIDE: ShowWindow(SW_HIDE); return TRUE;
        case IDC_CLEAR_LIST: SendDlgItemMessageA(m_hWnd, IDC_DEBUG_LIST, LB_RESETCONTENT, 0, 0); return TRUE;
        case IDC_DEBUG_TOGGLE: ToggleDebugOutput(); return TRUE;
        case IDC_DEBUG_LIST:
          if (HIWORD(w) == LBN_SELCHANGE) {
            HWND list = GetDlgItem(m_hWnd, IDC_DEBUG_LIST);
            const LRESULT index = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
            char line[1024] = {};
            // LB_GETTEXT does not check the buffer size, so the length is tested first. The strict
            // comparison leaves room for the terminating null: 1023 characters fit, while a line
            // of 1024 is not shown. LB_ERR means nothing is selected.
            if (index != LB_ERR && ::SendMessageA(list, LB_GETTEXTLEN, index, 0) < static_cast<LRESULT>(sizeof(line))) {
              ::SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line));
              SetDlgItemText(IDC_SELECTED, line);
            }
          }
          return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(IDOK);
      return TRUE;
  }
  return FALSE;
}
