/*
 * Runs hidden windows on worker threads and turns the driver's messages into calls on machines.
 * CQxAudioWindowThread creates a window and pumps its messages; the window procedure looks up the
 * machine by window handle in the list for its kind, then calls it. A machine must be in that list
 * before messages can reach it. Windows lets only the creating thread destroy a window, so
 * shutdown from outside posts a request instead.
 */
#include "audio/core/mci_windows.h"

#include <mmsystem.h>

#include "audio/core/mci_command.h"
#include "platform/basalk/process.h"
#include "platform/mfc/hidden_window.h"

namespace {

constexpr int kWindowWaits = 10;
constexpr unsigned long kWindowWaitMs = 200;

}  // namespace

bool QxDispatchMCINotification(CQxMCIEventTarget& target, UINT message, WPARAM wparam) {
  switch (message) {
    case MM_MCINOTIFY:
      target.OnNotify();
      return true;
    case QXMCI_MSG_VOR:
      // Bit 2 wins here: a wparam of 3 reports only "above". With neither bit set the message
      // counts as handled, but nothing is called.
      if ((wparam & 2) != 0) {
        target.OnAboveVOR();
      } else if ((wparam & 1) != 0) {
        target.OnBelowVOR();
      }
      return true;
    case QXMCI_MSG_SPEECH:
      // The order is the reverse of the VOR case: bit 1 wins, so a wparam of 3 reports only the
      // end of speech.
      if ((wparam & 1) != 0) {
        target.OnEOS();
      } else if ((wparam & 2) != 0) {
        target.OnBOS();
      }
      return true;
    case QXMCI_MSG_LEVEL:
    case QXMCI_MSG_LEVEL2:
      target.OnLevel(static_cast<unsigned long>(wparam));
      return true;
    case QXMCI_MSG_POSITION:
      target.OnPosition(static_cast<unsigned long>(wparam));
      return true;
    case QXMCI_MSG_LENGTH:
      target.OnLengthChanged(static_cast<unsigned long>(wparam));
      return true;
    case QXMCI_MSG_ERROR_101:
      target.OnError(kQxMciDriverError);
      return true;
    case QXMCI_MSG_ERROR_100:
      target.OnError(kQxMciDriverFailure);
      return true;
    default:
      return false;
  }
}

void CQxDeviceIDList::Add(const CQxDeviceID& entry) {
  CQxBlockExcluder hold(m_lock);
  // Duplicates are kept, so a machine entered twice needs two calls of Remove.
  m_entries.push_back(entry);
}

CQxMCIEventTarget* CQxDeviceIDList::Find(HWND window) {
  CQxBlockExcluder hold(m_lock);
  for (const CQxDeviceID& entry : m_entries) {
    if (entry.m_window == window) return entry.m_machine;
  }
  return nullptr;
}

void CQxDeviceIDList::Remove(const CQxDeviceID& entry) {
  CQxBlockExcluder hold(m_lock);
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    // Only the machine is compared; the entry's window and device id play no part.
    if (it->m_machine == entry.m_machine) {
      m_entries.erase(it);
      return;
    }
  }
}

unsigned long CQxDeviceIDList::Length() {
  CQxBlockExcluder hold(m_lock);
  return static_cast<unsigned long>(m_entries.size());
}

CQxDeviceIDList& QxGetNotifyDeviceList() {
  static CQxDeviceIDList list;
  return list;
}

CQxDeviceIDList& QxGetDataDeviceList() {
  static CQxDeviceIDList list;
  return list;
}

CQxAudioHiddenWindowBase::CQxAudioHiddenWindowBase(const char* class_name, WNDPROC procedure, CQxDeviceIDList& list)
    : m_class_name(class_name), m_list(list) {
  // The class name is kept as a pointer for the destructor, so it must outlive the object; both
  // derived classes pass a static constant.
  m_handle = QxCreateHiddenWindow(class_name, procedure);
}

CQxAudioHiddenWindowBase::~CQxAudioHiddenWindowBase() {
  // Windows refuses to unregister a class that still has a window, so the window goes first.
  Destroy();
  UnregisterClassA(m_class_name, GetModuleHandleA(nullptr));  // fails while another window of the class lives
}

void CQxAudioHiddenWindowBase::Destroy() {
  if (m_handle == nullptr) return;
  DestroyWindow(m_handle);
  // Makes a second call, such as the destructor's after an explicit Destroy, do nothing.
  m_handle = nullptr;
}

CQxAudioHiddenWindow::CQxAudioHiddenWindow()
    : CQxAudioHiddenWindowBase(kClassName, &CQxAudioHiddenWindow::WindowProc, QxGetNotifyDeviceList()) {}

LRESULT CALLBACK CQxAudioHiddenWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // Must list the same messages as QxDispatchMCINotification; one added only there would go to
    // the default procedure.
    case MM_MCINOTIFY: case QXMCI_MSG_VOR: case QXMCI_MSG_SPEECH: case QXMCI_MSG_LEVEL: case QXMCI_MSG_LEVEL2:
    case QXMCI_MSG_POSITION: case QXMCI_MSG_LENGTH: case QXMCI_MSG_ERROR_101: case QXMCI_MSG_ERROR_100: {
      CQxMCIEventTarget* machine = QxGetNotifyDeviceList().Find(window);
      if (machine != nullptr) QxDispatchMCINotification(*machine, message, wparam);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

CQxAudioHiddenDataWindow::CQxAudioHiddenDataWindow()
    : CQxAudioHiddenWindowBase(kClassName, &CQxAudioHiddenDataWindow::WindowProc, QxGetDataDeviceList()) {}

LRESULT CALLBACK CQxAudioHiddenDataWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != QXMCI_MSG_DATA) return DefWindowProcA(window, message, wparam, lparam);
  CQxMCIEventTarget* machine = QxGetDataDeviceList().Find(window);
  if (machine == nullptr) return 0;
  // The machine's answer becomes the result of the message.
  return machine->OnDataAvailable(reinterpret_cast<const wchar_t*>(wparam));
}

template <class W>
CQxAudioWindowThread<W>::CQxAudioWindowThread() : CQxThread(&CQxAudioWindowThread::ThreadProc, this, 0) {
  Start();
  // The window is tested before each sleep, so the wait ends at most about 200 ms after the window
  // appears.
  for (int wait = 0; wait < kWindowWaits && m_window == nullptr; ++wait) QxSleep(kWindowWaitMs);
  if (m_window == nullptr) Shutdown();
}

template <class W>
CQxAudioWindowThread<W>::~CQxAudioWindowThread() {
  Shutdown();
}

// The window belongs to the worker thread: it is asked to close there, the loop then ends, and the
// thread destroys the window object on its way out.
template <class W>
void CQxAudioWindowThread<W>::Shutdown() {
  // Set before posting, so a worker that creates its window only after the wait ran out skips the
  // loop and deletes the window.
  m_quit = true;
  W* window = m_window;
  if (window != nullptr && window->GetHandle() != nullptr) {
    PostMessageA(window->GetHandle(), WM_CLOSE, 0, 0);
  } else {
    // Without a published window there is no handle to post to; WM_QUIT makes GetMessageA return
    // 0.
    PostThreadMessageA(GetThreadID(), WM_QUIT, 0, 0);
  }
  Stop(kQxThreadStopWaitMs);
}

template <class W>
unsigned long CQxAudioWindowThread<W>::ThreadProc(void* argument) {
  auto* thread = static_cast<CQxAudioWindowThread*>(argument);
  auto* window = new W;
  // A window that could not be created is not published, so the constructor waits its full two
  // seconds and then shuts down.
  thread->m_window = window->GetHandle() != nullptr ? window : nullptr;
  MSG message;
  // GetMessageA returns 0 for WM_QUIT and -1 on an error; both end the loop.
  while (window->GetHandle() != nullptr && !thread->m_quit && GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Caught before dispatch: the default procedure would destroy the window, leaving a stale
    // handle in the object and the loop still waiting.
    if (message.message == WM_CLOSE && message.hwnd == window->GetHandle()) break;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // Withdrawn before the delete, so GetWindow stops handing the window out.
  thread->m_window = nullptr;
  delete window;
  return 0;
}

// The member bodies are in this source file, so each window kind needs its own instantiation here.
template class CQxAudioWindowThread<CQxAudioHiddenDataWindow>;
template class CQxAudioWindowThread<CQxAudioHiddenWindow>;
