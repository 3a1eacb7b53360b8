#include "frontend/app/control_app.h"

#include <commctrl.h>

#include <vector>

#include "frontend/app/brevo_communicator.h"
#include "frontend/app/control_app_resources.h"
#include "frontend/app/mv_common.h"
#include "frontend/app/splash_wnd.h"
#include "clients/dictalink/mv_tracer.h"
#include "platform/basalk/running_copies.h"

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

// A top-level window of the process to bring forward: the bar the block names when that process wrote
// it, else its first visible window without an owner; null when it shows none.
HWND WindowOf(unsigned long process_id) {
  const HWND named = static_cast<HWND>(LongToHandle(QxGetSingleInstanceWord()));
  DWORD owner = 0;
  if (named != nullptr && ::IsWindow(named) && ::GetWindowThreadProcessId(named, &owner) && owner == process_id)
    return named;
  struct Search {
    unsigned long process_id;
    HWND found;
  } search{process_id, nullptr};
  ::EnumWindows([](HWND window, LPARAM l) -> BOOL {
    auto* s = reinterpret_cast<Search*>(l);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != s->process_id || !::IsWindowVisible(window) || ::GetWindow(window, GW_OWNER) != nullptr)
      return TRUE;
    s->found = window;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The process of the front-end that runs already, or 0. The block settles it only when this process
// made it, or when the one that ends asked for this start; a block that existed before may be any
// program's, and its name may be held by another kind of object: then a running copy of this
// program's file decides.
unsigned long RunningFrontEnd() {
  CQxSharedMemory& block = QxSingleInstanceBlock();
  if (block.IsValid() && (!block.Existed() || QxGetSingleInstanceWord() == kQxRestartRequested)) return 0;
  char path[kModuleNameSize] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, kModuleNameSize);
  if (length == 0 || length >= kModuleNameSize) return 0;
  const std::vector<unsigned long> running = QxOtherProcessesOf(CQxString(path, length));
  return running.empty() ? 0 : running.front();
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
  if (const unsigned long running = RunningFrontEnd()) {
    if (const HWND bar = WindowOf(running)) ::SetForegroundWindow(bar);
    return FALSE;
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
