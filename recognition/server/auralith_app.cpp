/*
 * Builds the main window, creates and registers the hosted servers, and takes everything down
 * again at the end. InitInstance makes the frame and claims the program copy, then StartServers
 * fills m_servers, a table of borrowed pointers indexed by server; ownership stays with the
 * separate unique_ptr members. Window messages come in through CMainFrame::WindowProc, which
 * passes commands and broker notifications on to the application object. ExitInstance must leave
 * the broker before DeleteAll destroys the servers, and the store they borrow goes after them.
 */
#include "recognition/server/auralith_app.h"

#include <commctrl.h>

#include "recognition/recognizers/recognizer_managers.h"

namespace {

constexpr const char* kAboutText = "Auralith Version 1.0";
constexpr const char* kAboutCaption = "About Auralith";

// Attaching the popup hands it to the bar, which destroys it along with itself.
HMENU MakeMenu() {
  HMENU executable = CreatePopupMenu();
  AppendMenuA(executable, MF_SEPARATOR, 0, nullptr);
  // Registration runs only at start-up and shutdown: both entries always show grey.
  AppendMenuA(executable, MF_STRING | MF_GRAYED, kQxRegisterServersCommand, "&Register Server(s)");
  AppendMenuA(executable, MF_STRING | MF_GRAYED, kQxUnregisterServersCommand, "&UnRegister Server(s)");
  AppendMenuA(executable, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(executable, MF_STRING, kQxAppExitCommand, "E&xit");
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(executable), "&Executable");
  return bar;
}

// Status bar with the standard indicators: message pane, caps lock, num lock, scroll lock.
void MakeStatusBar(HWND frame) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, frame,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  // The status bar is optional: without it the window still opens and start-up goes on.
  if (!bar) return;
  // These are the right edges of the panes; -1 stretches the last one to the window's border. CAP
  // thus lies between 460 and 540.
  int edges[] = {460, 540, 620, -1};
  SendMessageA(bar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
  const char* indicators[] = {"", "CAP", "NUM", "SCRL"};
  for (WPARAM i = 0; i < 4; ++i) SendMessageA(bar, SB_SETTEXTA, i, reinterpret_cast<LPARAM>(indicators[i]));
}

CAuralithApp& TheApp() { return *static_cast<CAuralithApp*>(AfxGetApp()); }

}  // namespace

BOOL CMainFrame::CreateMainWindow() {
  if (!Create(kQxAuralithTitle)) return FALSE;
  SetMenu(m_hWnd, MakeMenu());
  MakeStatusBar(m_hWnd);
  MoveWindow(m_hWnd, 10, 10, 700, 100, FALSE);
  return TRUE;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM w, LPARAM l) {
  // Neither w nor l is passed on, so the message does not tell the application which server is
  // meant; the whole table is served.
  if (message == WM_QXBROKERMESSAGE) {
    TheApp().OnBrokerNotification();
    return 0;
  }
  if (message == WM_COMMAND) {
    switch (LOWORD(w)) {
      case kQxRegisterServersCommand: TheApp().OnRegisterServers(); return 0;
      case kQxUnregisterServersCommand: TheApp().OnUnregisterServers(); return 0;
      case kQxAppAboutCommand: QxMessageBox(m_hWnd, kAboutText, kAboutCaption, MB_OK); return 0;
      case kQxAppExitCommand: OnClose(); return 0;
    }
  }
  return CFrameWnd::WindowProc(message, w, l);
}

void CMainFrame::OnTimer(UINT_PTR id) {
  InvalidateRect(m_hWnd, nullptr, TRUE);
  UpdateWindow(m_hWnd);
}

// Returning FALSE means the start failed. m_started turns true only at the end of StartServers, so
// after a failed start ExitInstance skips leaving the broker.
BOOL CAuralithApp::InitInstance() {
  m_frame = std::make_unique<CMainFrame>();
  if (!m_frame->CreateMainWindow()) return FALSE;
  m_pMainWnd = m_frame.get();
  m_started = false;
  // A copy that is closing has left the broker already, so the broker may start this one for a new
  // client before it has ended.
  m_instance = QxTakeProgramCopy();
  if (!m_instance) return FALSE;
  // No exception gets out of here: both handlers fall through to the FALSE below.
  try {
    return StartServers();
  } catch (CQxException& e) {
    e.Handle();
  } catch (...) {
  }
  return FALSE;
}

BOOL CAuralithApp::StartServers() {
  m_settings.Load();
  m_life_cycle.SetAllDown();
  // Window handles have only 32 significant bits, even in 64-bit Windows, so the narrowing loses
  // nothing.
  const unsigned long window = static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(m_frame->GetSafeHwnd()));
  m_store = std::make_unique<CQxPersistentDataManager>(m_settings.store_root, m_settings.store_root);
  m_persistent_data_server = std::make_unique<CQxAppPersistentDataServerImpl>(
      &m_life_cycle, QXHOSTED_PERSISTENT_DATA, window, m_store.get());
  m_servers[QXHOSTED_PERSISTENT_DATA] = m_persistent_data_server.get();

  CQxServerSlotContext context{window, m_store.get(), m_settings.acoustic_data_root, &m_life_cycle};
  // Creates one slot's server: m_slot_servers owns it, m_servers borrows it. A slot without a
  // create function leaves both entries null. The context is shared by all slots, and only its
  // index changes between calls.
  auto fill_slot = [&](const CQxServerSlot& slot) {
    if (!slot.create) return;
    context.index = slot.index;
    m_slot_servers[slot.index] = slot.create(context);
    m_servers[slot.index] = m_slot_servers[slot.index].get();
  };
  fill_slot(kQxServerSlots[0]);  // phonetic transcription, before the recognizers that use it

  m_command_server = std::make_unique<CQxAppCommandRcgImpl>(&m_life_cycle, QXHOSTED_COMMAND, window);
  m_dictation_server =
      std::make_unique<CQxAppDictationRcgImpl>(&m_life_cycle, QXHOSTED_DICTATION, window, m_settings.statistics);
  m_servers[QXHOSTED_COMMAND] = m_command_server.get();
  m_servers[QXHOSTED_DICTATION] = m_dictation_server.get();
  m_command_server->SetDictationImpl(m_dictation_server.get());
  // A failure to install the managers does not stop the start: the exception ends here, and the
  // servers are still initialised and registered.
  try {
    QxInstallRecognizerManagers(m_dictation_server.get(), m_command_server.get(), m_store.get(),
                                std::make_unique<CQxRecognizerCoreWrapper>());
  } catch (CQxException&) {
    OutputDebugStringA("Auralith: no recognizer core library; recognizer requests are refused with 4001\n");
  }
  m_dictation_server->Init(m_command_server.get(), m_store.get(), nullptr);

  // Slot 0 was filled above, so the loop starts at 1.
  for (unsigned long i = 1; i < 6; ++i) fill_slot(kQxServerSlots[i]);
  // Registration waits until the table is complete, because the table is what gets registered.
  OnRegisterServers();
  m_started = true;
  return TRUE;
}

void CAuralithApp::OnRegisterServers() { QxRegisterServers(m_servers, m_frame->GetSafeHwnd()); }

void CAuralithApp::OnUnregisterServers() { QxUnregisterServers(m_servers); }

// Can run twice in one shutdown, first from the life cycle's close function and again from
// ExitInstance. The test on m_closing keeps the event of the first call, while unregistering is
// repeated.
void CAuralithApp::LeaveBroker() {
  if (!m_closing) m_closing = QxMarkProgramCopyClosing();
  OnUnregisterServers();
}

void CAuralithApp::OnBrokerNotification() { QxServeBrokerNotification(m_servers); }

int CAuralithApp::ExitInstance() {
  if (m_started) LeaveBroker();
  DeleteAll();
  // The claim on the program copy is given up only once the servers and the store are gone. The
  // frame outlives them because the servers were given its window handle.
  m_instance.reset();
  m_closing.reset();
  m_frame.reset();
  return CWinApp::ExitInstance();
}

void CAuralithApp::DeleteAll() {
  // The borrowed pointers are cleared first, so the table never points at a server that has been
  // deleted.
  m_servers = {};
  // Servers first (the dictation server stops the engine's thread and its managers), then the store
  // that every manager borrowed.
  const QXHOSTED_SERVER kDeletionOrder[] = {
      QXHOSTED_ACOUSTIC_ADAPTATION,  QXHOSTED_DICTATION,           QXHOSTED_COMMAND,
      QXHOSTED_SHORT_TERM_ADAPTATION, QXHOSTED_LONG_TERM_ADAPTATION, QXHOSTED_PHONETIC_TRANSCRIPTION,
      QXHOSTED_PERSISTENT_DATA,      QXHOSTED_PERFORMANCE_ANALYSER, QXHOSTED_ALTERNATIVES};
  // Three servers have members of their own; the other indexes live in m_slot_servers. Resetting
  // an empty pointer does nothing, so this also works after a start that stopped halfway.
  for (QXHOSTED_SERVER index : kDeletionOrder) {
    if (index == QXHOSTED_DICTATION) m_dictation_server.reset();
    else if (index == QXHOSTED_COMMAND) m_command_server.reset();
    else if (index == QXHOSTED_PERSISTENT_DATA) m_persistent_data_server.reset();
    else m_slot_servers[index].reset();
  }
  m_store.reset();
}
