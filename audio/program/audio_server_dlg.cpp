/*
 * Runs the audio server's window: a debug list, the last sent and received messages, and the
 * commands to show settings, hide or quit. Text from the rest of the program is not written to the
 * controls directly; it is copied to the heap and posted to the window, whose message handler
 * displays and frees it. The debug switch and the window's visibility decide whether a text is
 * posted at all, so a hidden window collects nothing. Shutdown reports build up in one state
 * value, and the dialog ends once that state is complete.
 */
#include "audio/program/audio_server_dlg.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "audio/errors/error_handler.h"
#include "audio/program/sonavel_resources.h"
#include "audio/program/sonavel_state.h"
#include "audio/server/audio_registry.h"
#include "audio/server/audio_server_impl.h"

namespace {

std::string Now() {
  const std::time_t now = std::time(nullptr);
  char text[32] = {};
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", std::localtime(&now));
  return text;
}

// Cut to 32 bits and printed unsigned, so -1 appears as 4294967295.
std::string Number(long value) { return std::to_string(static_cast<unsigned long>(value) & 0xFFFFFFFFul); }

// value in six significant digits without trailing zeros ("0", "0.5", "1e-07"), not six fixed places.
std::string Decimal(float value) {
  char text[32] = {};
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
  return text;
}

std::string FormatName(unsigned long value, bool data) {
  if (data) return value == QXAUDIO_DATAFORMAT_PCM16_16KHZ ? "QXAUDIO_DATAFORMAT_PCM16_16KHZ" : std::to_string(value);
  return value == QXAUDIO_FILEFORMAT_WAVE ? "QXAUDIO_FILEFORMAT_WAVE" : std::to_string(value);
}

}  // namespace

CQxAudioServerDlg::CQxAudioServerDlg(CQxAudioServerHost* host) : CDialog(IDD_SONAVEL_DIALOG), m_host(host) {
  m_debug_output = TheAudioRegistry().GetDebugOutput();
  const long max_lines = TheAudioRegistry().GetMaxDebugLines();
  m_max_debug_lines = static_cast<unsigned long>(max_lines);
  m_icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

// Adds the about entry to the system menu, puts the product version in the caption and starts the
// window out of sight.
BOOL CQxAudioServerDlg::OnInitDialog() {
  char text[256] = {};
  // FALSE asks for this window's own copy of the system menu, which may be changed.
  if (HMENU system = GetSystemMenu(m_hWnd, FALSE)) {
    if (LoadStringA(GetModuleHandleA(nullptr), IDS_ABOUTBOX, text, sizeof(text)) > 0) {
      AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(system, MF_STRING, IDM_ABOUTBOX, text);
    }
  }
  char program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, program, sizeof(program));
  CQxString version;
  CQxBinVersion(program).GetProductVersionText(version);
  LoadStringA(GetModuleHandleA(nullptr), IDS_CAPTION, text, sizeof(text));
  SetWindowText((std::string(text) + " " + version.str()).c_str());
  // The button names what a click will do, not the present state.
  SetDlgItemText(IDC_DEBUG_SWITCH, m_debug_output ? "Disable" : "Enable");
  if (m_icon) SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
  ShowWindow(SW_MINIMIZE);
  // Posted rather than done here: a modal dialog can still be shown after this method returns, so
  // the hide has to wait for the message loop.
  PostMessage(WM_COMMAND, ID_HIDE);
  return TRUE;
}

bool CQxAudioServerDlg::IsShowing() const { return m_hWnd && IsWindow(m_hWnd) && IsWindowVisible(m_hWnd); }

// The receiver handles the message later, when the caller's text may be gone, hence the heap copy.
// A successful post hands the copy to OnDialogMessage, which deletes it; after a failed post
// nobody else will, so it is deleted here.
void CQxAudioServerDlg::PostText(UINT message, const CQxString& text) {
  auto* copy = new CQxString(text);
  if (!PostMessage(message, 0, reinterpret_cast<LPARAM>(copy))) delete copy;
}

// force overrides the debug switch but not visibility: a hidden window drops forced lines too. The
// time is taken here, so it tells when the line was reported, not when it was displayed.
void CQxAudioServerDlg::AddLine(const CQxString& text, unsigned long force) {
  if (!(m_debug_output || force) || !IsShowing()) return;
  PostText(kAddLine, CQxString((Now() + "  " + text.str()).c_str()));
}

void CQxAudioServerDlg::SetLastSent(const CQxString& text) {
  if (m_debug_output && IsShowing()) PostText(kSetLastSent, text);
}

void CQxAudioServerDlg::SetLastReceived(const CQxString& text) {
  if (m_debug_output && IsShowing()) PostText(kSetLastReceived, text);
}

// AddLine drops unforced lines while the switch is off. The farewell line therefore goes out
// before the flag is cleared, and the greeting after it is set.
void CQxAudioServerDlg::SwitchDebugOutput() {
  if (m_debug_output) {
    AddLine("Debug output disabled", 0);
    m_debug_output = 0;
    SetDlgItemText(IDC_DEBUG_SWITCH, "Enable");
  } else {
    m_debug_output = 1;
    SetDlgItemText(IDC_DEBUG_SWITCH, "Disable");
    AddLine("Debug output enabled", 0);
  }
}

// Only kQxShutdownInAnyCase deletes the servers, and it does so before the state advances, so they
// are gone before the dialog can end. Other reporters just move the state forward.
void CQxAudioServerDlg::ReportShutdown(const CQxString& who) {
  if (who == kQxShutdownInAnyCase && m_host) m_host->DeleteServers();
  m_shutdown_state = QxNextShutdownState(m_shutdown_state, who);
  if (m_shutdown_state == QXSHUTDOWN_ALL && m_hWnd) EndDialog(IDOK);
}

// Lines go out unforced, so they appear only while m_debug_output is set and the window is
// visible; the ID_INFO command sets the flag for this. "debug output" shows the registry setting,
// which can differ from the dialog's own switch.
void CQxAudioServerDlg::ShowSettings() {
  CQxAudioRegistry& s = TheAudioRegistry();
  auto on_off = [](unsigned long flag) { return std::string(CQxAudioRegistry::OnOff(flag)); };
  CQxString logfile_name;
  s.GetLogfileName(logfile_name);
  const std::string lines[] = {
      "REGISTRY settings",
      "-----------------",
      "log file " + on_off(s.GetLogfile()),
      "delete log file " + on_off(s.GetDeleteLogfile()),
      "log file name: " + logfile_name.str(),
      "max log file size: " + Number(s.GetMaxLogfileSize()),
      "debug output " + on_off(s.GetDebugOutput()),
      "max debug lines: " + Number(s.GetMaxDebugLines()),
      "play volume: " + Number(s.GetPlayVolume()),
      "play position interval: " + Number(s.GetPlayPositionInterval()),
      "play level interval: " + Number(s.GetPlayLevelInterval()),
      "VOR level: " + Number(s.GetVORLevel()),
      "record length interval: " + Number(s.GetRecordLengthInterval()),
      "record level interval: " + Number(s.GetRecordLevelInterval()),
      "player tester " + on_off(s.GetPlayerTester()),
      "recorder tester " + on_off(s.GetRecorderTester()),
      "player handle ex " + on_off(s.GetPlayerHandleException()),
      "recorder handle ex " + on_off(s.GetRecorderHandleException()),
      "data format: " + FormatName(s.GetDataFormat(), true),
      "file format: " + FormatName(s.GetFileFormat(), false),
      "sender realtime factor: " + Decimal(s.GetSenderRealtimeFactor()),
      "MCI " + on_off(s.GetUseMCI()),
      CQxAudioServerImpl::AmIReallyUsingMCI() ? "using MCI" : "NOT using MCI",
      "CodecWarder " + on_off(s.GetCodecWarderUseIt()),
      "CodecWarder exe: " + s.GetCodecWarderExecutable().str(),
      "CodecWarder visible " + on_off(s.GetCodecWarderVisible()),
      "CodecWarder check interval " + Number(s.GetCodecWarderCheckInterval()),
      "",
      m_host && m_host->HasCodecWarder() ? "CodecWarder started" : "CodecWarder NOT started",
      "diskspace limit " + Number(s.GetDiskspaceLimit()),
      "",
      m_host ? m_host->GetInstallationErrorText().str() : std::string(),
      "",
  };
  for (const std::string& line : lines) AddLine(line.c_str(), 0);
}

// TRUE marks a message as handled; FALSE leaves it to the default processing.
BOOL CQxAudioServerDlg::OnDialogMessage(UINT message, WPARAM w, LPARAM l) {
  HWND list = GetDlgItem(m_hWnd, IDC_DEBUG_LIST);
  switch (message) {
    case kAddLine: {
      auto* line = reinterpret_cast<CQxString*>(l);
      // The new line is selected, which also scrolls it into view. Selecting by message sends no
      // LBN_SELCHANGE, so the field with the selected text is filled by hand below.
      const LRESULT index = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line->GetText()));
      ::SendMessageA(list, LB_SETCURSEL, index, 0);
      SetDlgItemText(IDC_SELECTED, line->GetText());
      delete line;
      if (m_max_debug_lines && ::SendMessageA(list, LB_GETCOUNT, 0, 0) > static_cast<LRESULT>(m_max_debug_lines))
        ::SendMessageA(list, LB_DELETESTRING, 0, 0);
      return TRUE;
    }
    case kSetLastSent:
    case kSetLastReceived: {
      auto* text = reinterpret_cast<CQxString*>(l);
      SetDlgItemText(message == kSetLastSent ? IDC_LAST_SENT : IDC_LAST_RECEIVED, text->GetText());
      delete text;
      return TRUE;
    }
    case WM_PAINT:
      return QxPaintMinimisedIcon(m_hWnd, m_icon) ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
      // Answered by the return value itself; user handles carry 32 significant bits.
      return static_cast<BOOL>(reinterpret_cast<INT_PTR>(m_icon));
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off before the
      // comparison.
      if ((w & 0xFFF0) != IDM_ABOUTBOX) return FALSE;
      CDialog(IDD_ABOUTBOX, this).DoModal();
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case IDC_CLEAR_LIST: ::SendMessageA(list, LB_RESETCONTENT, 0, 0); return TRUE;
        case IDC_DEBUG_SWITCH: SwitchDebugOutput(); return TRUE;
        // Ends the dialog directly, without the server deletion and shutdown state that
        // ID_APP_EXIT goes through.
        case IDC_EXIT: EndDialog(IDOK); return TRUE;
        // Raises the flag just for this call. AddLine checks it when a line is posted, not when it
        // is displayed, so it can be restored before the posted lines arrive.
        case ID_INFO: {
          const unsigned long previous = m_debug_output;
          m_debug_output = 1;
          ShowSettings();
          m_debug_output = previous;
          return TRUE;
        }
        case ID_HIDE: ShowWindow(SW_HIDE); return TRUE;
        case ID_APP_EXIT: ReportShutdown(kQxShutdownInAnyCase); return TRUE;
        case IDC_DEBUG_LIST:
          if (HIWORD(w) == LBN_SELCHANGE) {
            char text[512] = {};
            const LRESULT index = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
            // LB_GETTEXT takes no buffer size, so the length is checked first: at most 510
            // characters and the terminator fit into 512. With no selection or a longer line, text
            // stays empty and the field is cleared.
            if (index >= 0 && ::SendMessageA(list, LB_GETTEXTLEN, index, 0) < 511)
              ::SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
            SetDlgItemText(IDC_SELECTED, text);
          }
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
