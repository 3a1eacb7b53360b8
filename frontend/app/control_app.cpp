#include "frontend/app/control_app.h"

#include <commctrl.h>

#include "frontend/app/brevo_communicator.h"
#include "frontend/app/control_app_resources.h"
#include "frontend/app/mv_common.h"
#include "frontend/app/splash_wnd.h"
#include "clients/dictalink/mv_tracer.h"

namespace {

constexpr const char* kExceptionText = "I cought an exception";
constexpr const char* kExceptionCaption = "H U R R A Y";
constexpr DWORD kModuleNameSize = 1024;

long* FirstWord() {
  CQxSharedMemory& block = QxSingleInstanceBlock();
  return block.IsValid() ? static_cast<long*>(block.GetPointer()) : nullptr;
}

// Starts the program's own file, its path quoted: unquoted, a path with blanks starts whatever program
// its first blank-separated part names.
void StartOwnProgram() {
  char path[kModuleNameSize] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, kModuleNameSize);
  if (length == 0 || length >= kModuleNameSize) return;
  CQxString command_line = QxQuoteArgument(CQxString(path, length));
  STARTUPINFOA start{};
  start.cb = sizeof(start);
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA(path, command_line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                        &process)) {
    CQxMvTracer("CQxControlApp::~CQxControlApp").Log(CQxMvTracer::kErrors, "restart failed: %lu", ::GetLastError());
    return;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

}  // namespace

CQxSharedMemory& QxSingleInstanceBlock() {
  static CQxSharedMemory block(kQxSingleInstanceBlockName, kQxSingleInstanceBlockSize);
  return block;
}

long QxGetSingleInstanceWord() {
  const long* word = FirstWord();
  return word ? *reinterpret_cast<const volatile long*>(word) : 0;
}

void QxSetSingleInstanceWord(long value) {
  if (long* word = FirstWord()) *reinterpret_cast<volatile long*>(word) = value;
}

void QxSetSingleInstanceWindow(HWND bar) { QxSetSingleInstanceWord(HandleToLong(bar)); }

CQxControlApp::CQxControlApp(MainDialogFactory make_main, ToolTipSource tool_tip)
    : m_make_main(std::move(make_main)), m_tool_tip(std::move(tool_tip)) {
  QxSingleInstanceBlock();
  const MvCommon::MvLoggingSwitches switches = MvCommon::GetLoggingSwitches();
  CSplashWnd::EnableSplashScreen(switches.splash_enabled);
  CQxBrevoCommunicator::SetShowMisrecognized(switches.misrecognized_commands != 0);
  CQxMvTracer::Initialization(switches.trace_mask);
  CQxMvTracer trace("CQxControlApp::CQxControlApp");
}

CQxControlApp::~CQxControlApp() {
  if (QxGetSingleInstanceWord() == kQxRestartRequested) StartOwnProgram();
}

BOOL CQxControlApp::InitInstance() {
  CQxMvTracer trace("CQxControlApp::InitInstance");
  m_accelerators = ::LoadAcceleratorsA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_CONTROL_APP_ACCELERATORS));
  if (QxSingleInstanceBlock().Existed()) {
    const long word = QxGetSingleInstanceWord();
    if (word != kQxRestartRequested) {
      ::SetForegroundWindow(static_cast<HWND>(LongToHandle(word)));
      return FALSE;
    }
  }
  QxSetSingleInstanceWord(0);
  try {
    m_main = m_make_main();
    m_pMainWnd = m_main.get();
    m_main->DoModal();
  } catch (CQxException& e) {
    m_pMainWnd = nullptr;
    m_main.reset();
    e.Handle();
    return FALSE;
  } catch (...) {
    m_pMainWnd = nullptr;
    m_main.reset();
    QxMessageBox(nullptr, kExceptionText, kExceptionCaption, MB_OK);
    return FALSE;
  }
  m_pMainWnd = nullptr;
  m_main.reset();
  // The main window is gone: the message loop that follows ends at once.
  ::PostQuitMessage(0);
  return TRUE;
}

BOOL CQxControlApp::PreTranslateMessage(MSG* message) {
  if (CSplashWnd::PreTranslateAppMessage(message)) return TRUE;
  return CWinApp::PreTranslateMessage(message);
}

BOOL CQxControlApp::ProcessMessageFilter(int code, MSG* message) {
  const HWND bar = m_main ? m_main->GetSafeHwnd() : nullptr;
  if (bar && m_accelerators && ::TranslateAcceleratorA(bar, m_accelerators, message)) return TRUE;
  if (const HWND tool_tip = m_tool_tip ? m_tool_tip() : nullptr;
      tool_tip && bar && (message->hwnd == bar || ::IsChild(bar, message->hwnd)))
    ::SendMessageA(tool_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(message));
  return CWinApp::ProcessMessageFilter(code, message);
}
