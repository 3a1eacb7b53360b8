/*
 * Turns the event messages of one shared MCI device into button callbacks. The handler constructor
 * counts users in a process-wide Device: the first user starts a thread with a hidden window,
 * opens the device and activates it with that window's handle. Events then arrive on the window
 * thread, where Dispatch decodes them and calls the listed handlers. The device's lock covers the
 * count, the opening and the closing, and the list has a lock of its own; handler construction and
 * destruction take them one after the other, not nested.
 */
#include "control/mci_control.h"

#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "control/control_settings.h"
#include "control/control_types.h"
#include "platform/clavorin.h"
#include "platform/mfc/hidden_window.h"

namespace {

constexpr const char* kHiddenWindowClass = "CQxMCIHiddenWindow";
// How long a new window thread is given to make its window (ten rounds of 200 ms).
constexpr DWORD kWindowWaitMs = 2000;

LRESULT CALLBACK MciControlWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l);

// The window thread (CQxMCIWindowThread): makes the hidden window and runs its message loop until the
// window is closed.
class CQxMCIWindowThread {
 public:
  CQxMCIWindowThread() {
    m_made = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_thread = std::make_unique<CQxThread>(&Run, this, 1);
    // Without a window in time the device is activated without one and reports nothing.
    if (m_made) WaitForSingleObject(m_made, kWindowWaitMs);
  }
  // WM_CLOSE reaches DefWindowProcA, which destroys the window; WM_DESTROY then posts the quit
  // message and the loop in Run ends. The event is closed last because Run signals it.
  ~CQxMCIWindowThread() {
    if (HWND window = m_window.load()) PostMessageA(window, WM_CLOSE, 0, 0);
    m_thread.reset();
    if (m_made) CloseHandle(m_made);
  }
  HWND Window() const { return m_window; }

 private:
  static unsigned long Run(void* argument) {
    auto* self = static_cast<CQxMCIWindowThread*>(argument);
    HWND window = QxCreateHiddenWindow(kHiddenWindowClass, MciControlWindowProc);
    // Stored before the event is set, so when the constructor's wait ends on the event, Window()
    // already gives the handle, or null when creation failed.
    self->m_window = window;
    SetEvent(self->m_made);
    if (!window) return 0;
    MSG message;
    // The comparison also ends the loop on GetMessageA's error result of -1, not only on WM_QUIT.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    return 0;
  }

  HANDLE m_made = nullptr;
  std::atomic<HWND> m_window{nullptr};
  std::unique_ptr<CQxThread> m_thread;
};

// The process's device: open while handlers live.
struct Device {
  std::mutex lock;
  unsigned long handlers = 0;
  MCIDEVICEID id = 0;
  std::unique_ptr<CQxMCIWindowThread> window_thread;
};
Device& TheDevice() {
  static auto* device = new Device;
  return *device;
}

// CQxMCICallbackWindow: the handlers that receive the driver's events.
struct CallbackWindow {
  CQxCriticalSection lock;
  std::vector<CQxMCIControlHandler*> handlers;
  long message_handling = CQxCWRegistry().MessageHandling();

  void Add(CQxMCIControlHandler* handler) {
    if (!handler) return;
    CQxBlockExcluder hold(lock);
    if (std::find(handlers.begin(), handlers.end(), handler) == handlers.end()) handlers.push_back(handler);
  }
  void Remove(CQxMCIControlHandler* handler) {
    CQxBlockExcluder hold(lock);
    // Searches from the back. The base of a reverse iterator lies one element further on, hence
    // the next: with A, B, C and B sought, found.base() is C and next(found).base() is B.
    auto found = std::find(handlers.rbegin(), handlers.rend(), handler);
    if (found != handlers.rend()) handlers.erase(std::next(found).base());
  }
  // Under the lock: a handler is never removed while an event reaches it.
  void Dispatch(LPARAM event) {
    CQxBlockExcluder hold(lock);
    if (handlers.empty()) return;
    unsigned long pressed = 0;
    const long button = handlers.front()->Convert(LOWORD(event), &pressed);
    const bool foot_switch = HIWORD(event) == kQxClavorinFootSwitchSource;
    // Focus handling serves only the handler registered first; otherwise all get the event in the
    // order of registration.
    const size_t count = message_handling == QXCTRL_MESSAGEHANDLING_FOCUS ? 1 : handlers.size();
    for (size_t i = 0; i < count; ++i) {
      CQxMCIControlHandler* handler = handlers[i];
      if (pressed) {
        if (foot_switch) handler->OnFSWButton(button);
        else handler->OnButton(button);
      } else {
        if (foot_switch) handler->OnFSWButtonReleased(button);
        else handler->OnButtonReleased(button);
      }
    }
  }
};
CallbackWindow& TheCallbackWindow() {
  static auto* window = new CallbackWindow;
  return *window;
}

LRESULT CALLBACK MciControlWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case QXCLV_MSG_EVENT:
      TheCallbackWindow().Dispatch(l);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, message, w, l);
}

void Check(MCIERROR result, const char* function, const char* command) {
  // MCI puts the error in the low word and may put a driver identifier in the high word, so only
  // the low word is tested and added to the base: a low word of 263 raises 13263.
  if (LOWORD(result) != 0)
    throw CQxSeriousException(kQxControlErrorMciBase + LOWORD(result), function, "CQxMCIControlHandler", "", command);
}

// Under the device's lock.
void OpenDevice(Device& device) {
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = kQxClavorinDeviceType;
  Check(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_SHAREABLE, reinterpret_cast<DWORD_PTR>(&open)), "Open",
        "MCI_OPEN");
  // Set only after the check, so a failed open leaves the id at 0 and the constructor's cleanup
  // knows there is nothing to close.
  device.id = open.wDeviceID;
}

void CloseDevice(Device& device) {
  QXCLV_WINDOW_PARMS none{};
  mciSendCommandA(device.id, QXCLV_CONTROL_DEACTIVATE, 0, reinterpret_cast<DWORD_PTR>(&none));
  const MCIERROR result = mciSendCommandA(device.id, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&none));
  // Cleared before the check can throw, so a failed close does not leave a stale id behind.
  device.id = 0;
  Check(result, "Close", "MCI_CLOSE");
}

}  // namespace

unsigned long QxMciDisplayCode(unsigned long view_mode) {
  static constexpr unsigned long kCodes[] = {1, 1, 7, 6, 9, 8, 7, 9, 2, 1, 3, 4, 5, 5, 5};
  return view_mode < std::size(kCodes) ? kCodes[view_mode] : 1;
}

CQxMCIControlHandler::CQxMCIControlHandler(QxMciButtonCallback press, QxMciButtonCallback release,
                                           QxMciConnectionCallback connection, void* user_data)
    : m_press(press), m_release(release), m_connection(connection), m_user_data(user_data) {
  Device& device = TheDevice();
  {
    std::lock_guard<std::mutex> hold(device.lock);
    if (device.handlers == 0) {
      // The thread comes first because Activate passes its window to the driver. The count rises
      // only after success, so after a failure the next handler starts again from the beginning.
      device.window_thread = std::make_unique<CQxMCIWindowThread>();
      try {
        OpenDevice(device);
        Activate();
        if (CQxCWRegistry().Configure()) {
          QXCLV_WINDOW_PARMS none{};
          mciSendCommandA(device.id, QXCLV_CONTROL_CONFIGURE, 0, reinterpret_cast<DWORD_PTR>(&none));
        }
      } catch (...) {
        // A non-zero id means the open worked and a later step threw. No destructor runs for a
        // constructor that throws, so the device is closed here; a CQxException from that close is
        // dropped in favour of the first error.
        if (device.id) {
          try {
            CloseDevice(device);
          } catch (CQxException&) {
          }
        }
        device.window_thread.reset();
        throw;
      }
    }
    ++device.handlers;
  }
  // A handler without a press callback still counts as a user and keeps the device open.
  if (m_press) TheCallbackWindow().Add(this);
}

CQxMCIControlHandler::~CQxMCIControlHandler() {
  OnDisconnected();
  // Waits for a delivery in progress on the window thread, so that thread does not call this
  // handler afterwards.
  TheCallbackWindow().Remove(this);
  Device& device = TheDevice();
  std::lock_guard<std::mutex> hold(device.lock);
  if (--device.handlers != 0) return;
  // A failed close must not throw out of the destructor, so it is only written to the debugger,
  // and the window thread is ended all the same.
  try {
    if (device.id) CloseDevice(device);
  } catch (CQxException& e) {
    OutputDebugStringA(("CQxMCIControlHandler: " + e.GetReport().str() + "\n").c_str());
  }
  device.window_thread.reset();
}

void CQxMCIControlHandler::OnButton(long button) {
  if (m_press) m_press(button, 1, m_user_data);
}
void CQxMCIControlHandler::OnButtonReleased(long button) {
  if (m_release) m_release(button, 1, m_user_data);
}
void CQxMCIControlHandler::OnFSWButton(long button) {
  if (m_press) m_press(button, 0, m_user_data);
}
void CQxMCIControlHandler::OnFSWButtonReleased(long button) {
  if (m_release) m_release(button, 0, m_user_data);
}
void CQxMCIControlHandler::OnConnected() {
  if (m_connected) return;
  m_connected = 1;
  if (m_connection) m_connection(1, 1, m_user_data);
}
void CQxMCIControlHandler::OnDisconnected() {
  if (!m_connected) return;
  m_connected = 0;
  if (m_connection) m_connection(0, 1, m_user_data);
}

unsigned long CQxMCIControlHandler::Activate() {
  QXCLV_WINDOW_PARMS parameters{HandleToULong(EventWindow())};
  Check(mciSendCommandA(DeviceId(), QXCLV_CONTROL_ACTIVATE, 0, reinterpret_cast<DWORD_PTR>(&parameters)), "Activate",
        "MCI_CONTROL_ACTIVATE");
  return 1;
}

unsigned long CQxMCIControlHandler::Deactivate() {
  QXCLV_WINDOW_PARMS parameters{};
  Check(mciSendCommandA(DeviceId(), QXCLV_CONTROL_DEACTIVATE, 0, reinterpret_cast<DWORD_PTR>(&parameters)),
        "Deactivate", "MCI_CONTROL_DEACTIVATE");
  return 1;
}

unsigned long CQxMCIControlHandler::Display(unsigned long view_mode) {
  QXCLV_DISPLAY_PARMS parameters{0, QxMciDisplayCode(view_mode)};
  Check(mciSendCommandA(DeviceId(), QXCLV_CONTROL_DISPLAY, QXCLV_DISPLAY_CODE,
                        reinterpret_cast<DWORD_PTR>(&parameters)),
        "Display", "MCI_CONTROL_DISPLAY");
  return 1;
}

// Each pair of codes shares one table entry, because the integer division drops the lowest bit: 8
// and 9 both give index 3, button 5, with 8 as the press and 9 as the release. The range check
// keeps the index within 0 to 9.
long CQxMCIControlHandler::Convert(unsigned long code, unsigned long* pressed) const {
  static constexpr long kButtons[] = {8, 7, 6, 5, 4, 2, 3, 11, 1, 10};  // codes 2/3 up to 20/21
  if (code < 2 || code > 21) {
    *pressed = 0;
    return 0;
  }
  *pressed = code % 2 == 0 ? 1 : 0;
  return kButtons[code / 2 - 1];
}

// Takes no lock: the constructor reaches this and EventWindow through Activate while it holds the
// device's lock, and a std::mutex must not be locked twice by one thread.
unsigned long CQxMCIControlHandler::DeviceId() { return TheDevice().id; }

HWND CQxMCIControlHandler::EventWindow() {
  CQxMCIWindowThread* thread = TheDevice().window_thread.get();
  return thread ? thread->Window() : nullptr;
}
