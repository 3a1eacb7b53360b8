/*
 * Runs the broker behind a hidden frame window. The frame's timer only releases a semaphore; a
 * separate thread waits on it and makes the watchdog pass, so the window's thread is not held up
 * by it. BrokerInitInstance loads the server manager library, settles which instance runs and then
 * starts window, thread and broker. At the end the thread must stop before the broker is
 * destroyed, because the thread calls into it.
 */
#include "broker/program/mediast_app.h"

#include "broker/program/about_dialog.h"

namespace {

// Tells the user why the broker cannot start; FALSE for InitInstance.
BOOL Fatal(const char* text) {
  QxMessageBox(nullptr, text, "Fatal Error", MB_OK | MB_ICONSTOP);
  return FALSE;
}

}  // namespace

BOOL CMediastFrame::Create(const char* title) {
  if (!CFrameWnd::Create(title)) return FALSE;
  ::SetMenu(m_hWnd, ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)));
  return TRUE;
}

BOOL CMediastFrame::OnCommand(WPARAM w, LPARAM) {
  if (LOWORD(w) != ID_APP_ABOUT) return FALSE;
  CAboutDlg(TheSystemBroker().GetOwnAddress(), this).DoModal();
  return TRUE;
}

void CMediastFrame::OnTimer(UINT_PTR id) {
  if (id == kWatchdogTimer) static_cast<CMediastApp*>(AfxGetApp())->TickWatchdog();
}

void CMediastFrame::OnClose() {
  KillTimer(kWatchdogTimer);
  static_cast<CMediastApp*>(AfxGetApp())->StopBrokerThread();
  CFrameWnd::OnClose();
}

// The semaphore counts to 1 at most, so ticks during a long pass add up to a single further pass.
void CMediastApp::TickWatchdog() { m_watchdog_semaphore->Release(); }

unsigned long CMediastApp::BrokerThreadProc(void* argument) {
  auto* app = static_cast<CMediastApp*>(argument);
  app->m_watchdog_semaphore->Wait(kQxInfinite);
  // Tested after the wait, because StopBrokerThread wakes the thread with a tick that must not
  // start a pass.
  if (CQxThread::IsStopRequested()) return 0;
  if (app->m_broker) app->m_broker->OnWatchdog();
  return 1;
}

void CMediastApp::StopBrokerThread() {
  // A second call, as from ExitInstance after OnClose, finds no thread and does nothing.
  if (!m_broker_thread) return;
  m_broker_thread->Stop(0);       // ask first, so the tick below ends the loop
  m_watchdog_semaphore->Release();
  m_broker_thread.reset();        // waits for the thread
}

CMediastApp::Cleanup CMediastApp::ServerManagerFunction(const char* name) {
  auto function = reinterpret_cast<Cleanup>(m_server_manager->GetFuncAddress(name));
  if (!function)
    Fatal((CQxString("Cannot find Adress of Function: ") + CQxString(name) + CQxString("\nApplication will terminate."))
              .GetText());
  return function;
}

BOOL CMediastApp::BrokerInitInstance() {
  m_nCmdShow = SW_HIDE;

  CQxString manager_name;
  if (!BrokerSettings::ServerManagerName(TheOS().GetSystemType(), &manager_name))
    return Fatal("This Programm requires MS Windows 95 or MS Windows NT!\nApplication will terminate.");
  if (manager_name.IsEmpty()) return Fatal("Cannot find name for ServerManager Dll!\nApplication will terminate.");
  // Loaded from the programs' folder only (a stored absolute path is taken as it stands).
  CQxFileName manager_file(manager_name);
  m_server_manager = std::make_unique<CQxWindowsDLL>(
      manager_file.IsAbsolute() ? manager_name : QxGetProgramFolder() + manager_name);
  if (!m_server_manager->IsLoaded()) return Fatal("Cannot open ServerManager Dll\nApplication will terminate.");
  // Both functions are looked up before any semaphore is created, so an unsuitable library ends
  // the start before it can affect a running broker.
  Cleanup cleanup_broker = ServerManagerFunction("CleanupBroker");
  if (!cleanup_broker) return FALSE;
  Cleanup cleanup_servers = ServerManagerFunction("CleanupBrevoServers");
  if (!cleanup_servers) return FALSE;

  m_watchdog_semaphore = std::make_unique<CQxSemaphore>(kWatchdogSemaphore, 0, 1);
  // The next line must follow directly: GetLastError tells whether the name already existed only
  // until another system call overwrites it.
  auto instance = std::make_unique<CQxSemaphore>(kInstanceSemaphore, 1, 1);
  bool another_broker = GetLastError() == ERROR_ALREADY_EXISTS;
  m_instance_semaphore = std::move(instance);
  if (another_broker) {
    auto stop = std::make_unique<CQxSemaphore>(kBrokerStopSemaphore, 0, 1);
    if (GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;  // the running broker is not stopping
    // A stopping broker that releases the semaphore in time needs no forced cleanup; only a
    // time-out calls it.
    if (stop->Wait(kStoppingBrokerWaitMs) == QXWAIT_TIMEOUT) cleanup_broker();
  }
  cleanup_servers();
  {
    // Process ids noted for an earlier broker's servers are dropped before this one notes its own.
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker;
    if (OpenBrokerKey(&root, &broker, 0)) broker.DeleteSubKey(kQxBrokerProcessesKey);
  }

  m_frame = std::make_unique<CMediastFrame>();
  if (!m_frame->Create(kMediastTitle)) return FALSE;
  m_pMainWnd = m_frame.get();
  m_frame->ShowWindow(m_nCmdShow);

  m_broker_thread = std::make_unique<CQxThread>(&BrokerThreadProc, this, 1);

  // The first call builds the broker, and the frame must exist by then because its handle is
  // captured for on_stop.
  SystemBroker& broker = TheSystemBroker();
  if (broker.GetWatchdogPeriod() > 0) m_frame->SetTimer(kWatchdogTimer, broker.GetWatchdogPeriod());
  if (!broker.GetOwnComputerName().IsEmpty())
    m_frame->SetWindowText((m_frame->GetWindowText() + CQxString(" - ") + broker.GetOwnComputerName()).GetText());
  BrokerSettings settings;
  settings.Load();
  if (settings.dump_messages) broker.StartDumping();
  return TRUE;
}

SystemBroker& CMediastApp::GetSystemBroker() {
  if (!m_broker) {
    BrokerSettings settings;
    settings.Load();
    SystemBrokerOptions options;
    options.app_register_channel = kQxAppRegisterChannel;
    options.server_register_channel = kQxServerRegisterChannel;
    options.log_path = QxGetProgramFolder() + CQxString(kBrokerLogPath);
    HWND frame = m_frame ? m_frame->m_hWnd : nullptr;
    // Posted, not sent: the close handler waits for the broker thread, which may wait for the table lock.
    options.on_stop = [frame] {
      if (frame) ::PostMessageA(frame, WM_CLOSE, 0, 0);
    };
    m_broker = std::make_unique<SystemBroker>(settings, &m_channels, options);
  }
  return *m_broker;
}

SystemBroker& TheSystemBroker() { return static_cast<CMediastApp*>(AfxGetApp())->GetSystemBroker(); }

int CMediastApp::ExitInstance() {
  StopBrokerThread();
  m_broker.reset();  // tells every client that the broker ends, then releases the stop semaphore
  m_frame.reset();
  // Kept until the broker is gone, so that a program started meanwhile still sees this instance
  // and can wait for its end.
  m_instance_semaphore.reset();
  return CWinApp::ExitInstance();
}
