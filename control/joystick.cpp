/*
 * Reads the first joystick and reports button and connection changes to registered handlers. One
 * hidden window serves the whole process: captured button messages lead to Poll, a timer to
 * CheckConnection, and both walk the shared handler list. The first handler of each kind creates
 * that kind's reading window and starts the timer. Each handler remembers its last button and
 * connection state, so its callbacks run only on changes. The hardware is reached through a
 * replaceable port.
 */
#include "control/joystick.h"

#include <mmsystem.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "control/control_settings.h"
#include "control/control_types.h"
#include "platform/mfc/hidden_window.h"

namespace {

constexpr UINT_PTR kConnectionTimer = 1;
constexpr UINT kCapturePeriodMs = 100;
constexpr const char* kHiddenWindowName = "CQxJoystickHiddenWindow";

CQxJoystickPort the_winmm_port;
CQxJoystickPort* the_port = &the_winmm_port;

// Process-wide state of both windows. It is never destroyed: the windows live until the process ends,
// and the capture and timer end with it.
struct JoystickWindows {
  CQxCriticalSection lock;
  // In order of registration. Under focus handling only the first entry is served.
  std::vector<CQxJoystickHandler*> handlers;
  long message_handling = QXCTRL_MESSAGEHANDLING_OPENER;
  HWND hidden = nullptr;
  // Picks the window that interprets the buttons for Poll. The first foot-switch handler clears it
  // for good, so from then on all handlers are polled with the foot switch's reading.
  bool microphone = true;
  std::unique_ptr<CQxJoystickWindow> mic, fsw;
};

JoystickWindows& Windows() {
  static JoystickWindows* windows = new JoystickWindows;
  return *windows;
}

CQxJoystickWindow& ServingWindow() {
  JoystickWindows& w = Windows();
  return w.microphone ? *w.mic : *w.fsw;
}

LRESULT CALLBACK JoystickWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    // Returning 0 keeps the message from DefWindowProc, which would destroy the window; only the
    // timer stops.
    case WM_CLOSE:
      KillTimer(hwnd, kConnectionTimer);
      return 0;
    case WM_TIMER:
      CQxJoystickWindow::CheckConnection();
      return 0;
    case MM_JOY1BUTTONDOWN:
    case MM_JOY1BUTTONUP:
      // No caller can take an exception here: a failed reading is dropped and the next message reads again.
      try {
        CQxJoystickWindow::Poll();
      } catch (CQxException& e) {
        OutputDebugStringA(("CQxJoystickWindow: " + e.GetReport().str() + "\n").c_str());
      }
      return 0;
  }
  return DefWindowProcA(hwnd, message, w, l);
}

HWND MakeHiddenWindow() { return QxCreateHiddenWindow(kHiddenWindowName, JoystickWindowProc); }

// Makes the window of kind on first use: capture (a first poll when it took), timer.
void MakeWindow(unsigned long kind) {
  JoystickWindows& w = Windows();
  std::unique_ptr<CQxJoystickWindow>& window = kind == QXCTLWIN_GAMEPORT_MIC ? w.mic : w.fsw;
  // Later handlers of the same kind share the window, so capture, first poll and settings are not
  // repeated.
  if (window) return;
  if (kind == QXCTLWIN_GAMEPORT_MIC) window = std::make_unique<CQxJoystickWindow>();
  else window = std::make_unique<CQxFSWJoystickWindow>();
  // Read again when the second kind is made; apart from that, a changed setting does not reach
  // Poll or CheckConnection.
  w.message_handling = CQxCWRegistry().MessageHandling();
  if (!w.hidden) w.hidden = MakeHiddenWindow();
  // Any capture result other than success leaves the button messages away; the timer still runs.
  if (the_port->SetCapture(w.hidden, kCapturePeriodMs) == JOYERR_NOERROR) {
    try {
      CQxJoystickWindow::Poll();
    } catch (CQxException&) {
    }
  }
  // The same window and timer id replace a running timer, so making the second kind leaves one
  // timer with the newly read interval.
  SetTimer(w.hidden, kConnectionTimer, CQxCWRegistry().PollingInterval(), nullptr);
}

void CheckKind(unsigned long kind) {
  if (kind != QXCTLWIN_GAMEPORT_MIC && kind != QXCTLWIN_GAMEPORT_FSW)
    throw CQxSeriousException(kQxControlErrorGeneral, "CQxJoystickHandler", "CQxJoystickHandler", "", "");
}

}  // namespace

UINT CQxJoystickPort::GetButtons(UINT* buttons) {
  JOYINFO info{};
  const UINT result = joyGetPos(JOYSTICKID1, &info);
  // On failure the caller's mask is left as it was.
  if (result == JOYERR_NOERROR) *buttons = info.wButtons;
  return result;
}
UINT CQxJoystickPort::SetCapture(HWND window, UINT period_ms) {
  // FALSE asks for messages at every period and not just after the stick has moved.
  return joySetCapture(window, JOYSTICKID1, period_ms, FALSE);
}
UINT CQxJoystickPort::ReleaseCapture() { return joyReleaseCapture(JOYSTICKID1); }

// Null restores the winmm port. The port is not owned and must live as long as it is set.
void QxSetJoystickPort(CQxJoystickPort* port) { the_port = port ? port : &the_winmm_port; }

long QxMicButtonFromMask(UINT mask) {
  // The lowest bit wins over the others: mask 5 gives 6. Without it just single bits count, so
  // mask 6 gives no button.
  if (mask & 1) return 6;
  switch (mask) {
    case 0: return 8;
    case 2: return 7;
    case 4: return 3;
    case 8: return 2;
  }
  return kQxCoreNoButton;
}

// Compares the whole mask, so both contacts together (3) are a button of their own and not a mix
// of 2 and 7. A mask of 4 or more gives no button.
long QxFswButtonFromMask(UINT mask) {
  switch (mask) {
    case 0: return 8;
    case 1: return 2;
    case 2: return 7;
    case 3: return 3;
  }
  return kQxCoreNoButton;
}

CQxJoystickHandler::CQxJoystickHandler(QxJoyButtonCallback press, QxJoyButtonCallback release,
                                       QxJoyConnectionCallback connection, void* user_data, unsigned long kind)
    : m_press(press), m_release(release), m_connection(connection), m_user_data(user_data), m_kind(kind) {
  // Throws before registration, so a refused handler leaves no pointer in the list.
  CheckKind(kind);
  JoystickWindows& w = Windows();
  {
    CQxBlockExcluder hold(w.lock);
    if (kind == QXCTLWIN_GAMEPORT_FSW) w.microphone = false;
    if (std::find(w.handlers.begin(), w.handlers.end(), this) == w.handlers.end()) w.handlers.push_back(this);
  }
  // Comes after registration so that the first poll already reaches this handler.
  MakeWindow(kind);
}

CQxJoystickHandler::~CQxJoystickHandler() {
  // Tells the owner about the loss first, while its callback data is still in use; does nothing if
  // no connection was reported.
  OnDisconnected();
  JoystickWindows& w = Windows();
  CQxBlockExcluder hold(w.lock);
  auto found = std::find(w.handlers.rbegin(), w.handlers.rend(), this);
  // A reverse iterator's base is one element further on, hence the step before converting it for
  // erase.
  if (found != w.handlers.rend()) w.handlers.erase(std::next(found).base());
}

void CQxJoystickHandler::OnButton(long button) {
  // The button is stored after the callback: if the callback throws, the last button stays and the
  // next poll reports the change again.
  if (m_press) m_press(button, m_user_data);
  m_last_button = button;
}

void CQxJoystickHandler::OnButtonReleased(long button) {
  if (m_release) m_release(button, m_user_data);
}

void CQxJoystickHandler::OnConnected() {
  // CheckConnection calls this at every timer tick; the test lets only the first one through.
  if (m_connected) return;
  m_connected = 1;
  if (m_connection) m_connection(1, m_user_data);
}

void CQxJoystickHandler::OnDisconnected() {
  if (!m_connected) return;
  m_connected = 0;
  if (m_connection) m_connection(0, m_user_data);
}

// Asks the device now, through the window of the handler's own kind, and not the remembered
// button. A failed reading therefore throws to the caller.
long CQxJoystickHandler::GetButton() const {
  JoystickWindows& w = Windows();
  CQxJoystickWindow* window = m_kind == QXCTLWIN_GAMEPORT_MIC ? w.mic.get() : w.fsw.get();
  return window->GetButton();
}

long CQxJoystickWindow::GetButton() {
  UINT mask = 0;
  const UINT result = the_port->GetButtons(&mask);
  if (result != JOYERR_NOERROR)
    throw CQxSeriousException(kQxControlErrorJoystick, "GetButton", ClassName(), "",
                              "joyGetPos: " + std::to_string(result));
  return Reading(mask);
}

void CQxJoystickWindow::Poll() {
  JoystickWindows& w = Windows();
  std::vector<CQxJoystickHandler*> handlers;
  {
    CQxBlockExcluder hold(w.lock);
    handlers = w.handlers;
  }
  if (w.message_handling == QXCTRL_MESSAGEHANDLING_FOCUS && handlers.size() > 1) handlers.resize(1);
  for (CQxJoystickHandler* handler : handlers) {
    // Read anew for each handler, so a failure here throws and leaves the remaining handlers for
    // the next message.
    const long reading = ServingWindow().GetButton();
    const long last = handler->LastButton();
    if (reading == last) continue;
    // Going from 6 to 7 gives release 6, then press 7. Letting go gives release 6, then press 8,
    // the code for no button. From -2 there is nothing to release.
    if (last != kQxCoreNoButton && reading != -1) handler->OnButtonReleased(last);
    handler->OnButton(reading);
  }
}

void CQxJoystickWindow::CheckConnection() {
  JoystickWindows& w = Windows();
  CQxBlockExcluder hold(w.lock);
  UINT mask = 0;
  // Only the unplugged result means disconnected; any other error still counts as connected.
  const bool unplugged = the_port->GetButtons(&mask) == kQxJoystickUnplugged;
  const size_t count = w.message_handling == QXCTRL_MESSAGEHANDLING_FOCUS ? std::min<size_t>(1, w.handlers.size())
                                                                           : w.handlers.size();
  for (size_t i = 0; i < count; ++i) {
    if (unplugged) w.handlers[i]->OnDisconnected();
    else w.handlers[i]->OnConnected();
  }
}

// Null until the first handler has been made.
HWND CQxJoystickWindow::HiddenWindow() { return Windows().hidden; }
