/*
 * Connects the message broker to the control manager. A broker notification reaches the hidden
 * window, whose procedure passes it to the server; a received request is then dispatched to the
 * manager, and answers come back through the send function the constructor gave it. Exceptions
 * from a request become error replies. Two flags, for a stopped broker and a stopped server,
 * decide what is still read, sent or unregistered during shut-down.
 */
#include "control/control_server.h"

#include <windows.h>

#include "control/control_log_file.h"
#include "platform/mfc/hidden_window.h"

namespace {

// The hidden window of the process and the server it serves.
HWND the_hidden_window = nullptr;
// A window procedure gets no object pointer, so it finds the server here; null once that server is
// destroyed.
CQxControlServerImpl* the_hidden_window_server = nullptr;

LRESULT CALLBACK HiddenWindowProc(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_QXBROKERMESSAGE) {
    if (the_hidden_window_server) the_hidden_window_server->OnBrokerMessage();
    return 0;
  }
  return DefWindowProcA(hwnd, message, w, l);
}

HWND MakeControlHiddenWindow() { return QxCreateHiddenWindow(kQxControlHiddenWindowClass, HiddenWindowProc); }

// Window handles have only 32 significant bits even in 64-bit processes, so the narrowing loses
// nothing.
unsigned long WindowNumber(HWND window) {
  return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window));
}

}  // namespace

CQxControlServerImpl::CQxControlServerImpl(const CQxString& name, unsigned long register_flag,
                                           long message_handling)
    : CQxServerImpl(name, 0) {
  // Both functions capture this server, so the manager must not outlive it.
  m_manager = std::make_unique<CQxControlManager>(
      [this](const CQxTelvanAddress* address, const CQxMessage& message) { Send(address, message); },
      [this](const CQxString& text) { Debug(text); }, message_handling);
  QxSetUpControlServerLogFile();
  // Only the first server in the process creates the window and receives its messages; a later one
  // just uses it as its target.
  if (!the_hidden_window) {
    the_hidden_window = MakeControlHiddenWindow();
    the_hidden_window_server = this;
  }
  SetTargetWindow(WindowNumber(the_hidden_window));
  Debug(GetServerID());
  try {
    m_handle_exception = CQxControlRegistry().HandleException() ? 1 : 0;
    if (register_flag) RegisterServer();
  } catch (...) {
    // The destructor does not run when the constructor throws. The quiet variant swallows its own
    // failures, so the caller gets the original error.
    UnregisterServerQuietly();
    throw;
  }
}

CQxControlServerImpl::~CQxControlServerImpl() {
  UnregisterServerQuietly();
  // Clearing both pointers lets a later server create a new window.
  if (the_hidden_window_server == this) {
    DestroyWindow(the_hidden_window);
    the_hidden_window = nullptr;
    the_hidden_window_server = nullptr;
  }
  // Devices close before the server they send to is gone.
  m_manager.reset();
}

HWND CQxControlServerImpl::HiddenWindow() const { return the_hidden_window; }

unsigned long CQxControlServerImpl::RegisterServer() {
  m_registered = CQxServerImpl::RegisterServer();
  if (!m_registered)
    throw CQxSeriousException(kQxControlErrorRegister, "RegisterServer", "CQxControlServerImpl", GetServerID(), "");
  return m_registered;
}

// Having nothing to unregister counts as success, so the shut-down paths and the destructor can
// each call this. After a failure m_registered stays set, and the next call tries again.
unsigned long CQxControlServerImpl::UnregisterServer() {
  if (!m_registered || m_broker_down) return 1;
  if (!CQxServerImpl::UnregisterServer())
    throw CQxSeriousException(kQxControlErrorUnregister, "UnregisterServer", "CQxControlServerImpl", GetServerID(),
                              "");
  m_registered = 0;
  return 1;
}

// Used where an exception must not get out, such as the destructor, or must not replace one
// already in flight.
unsigned long CQxControlServerImpl::UnregisterServerQuietly() {
  try {
    return UnregisterServer();
  } catch (CQxException& e) {
    e.Handle();
  } catch (...) {
  }
  return 0;
}

void CQxControlServerImpl::OnBrokerMessage() {
  if (m_broker_down || m_server_shut_down) return;
  GetNextBrokerMessage();
}

// The hook runs before the send, so a subclass sees the reply even if sending fails. This overload
// does not look at the broker flag; the pointer overload does.
unsigned long CQxControlServerImpl::Send(const CQxTelvanAddress& address, const CQxMessage& message) {
  OnResponse(address, message);
  return CQxServerImpl::Send(address, message);
}

// The manager's messages all arrive here. The result is 1 even when the broker is down and the
// message is dropped, so late device events raise no error.
unsigned long CQxControlServerImpl::Send(const CQxTelvanAddress* address, const CQxMessage& message) {
  if (m_broker_down) return 1;
  if (address) Send(*address, message);
  else SendToFocus(message);
  return 1;
}

// The first 4 bytes of the body are the device id, which is replaced; the rest is copied. An
// 8-byte body keeps its last 4 bytes, and a 4-byte body becomes the new id alone.
unsigned long CQxControlServerImpl::SendToFocus(const CQxMessage& message) {
  CQxMessage copy = QxReply(message.GetFunctionID(), kQxControlFocusDeviceId);
  if (message.Length() > 4) copy.write(message.Body().data() + 4, message.Length() - 4);
  OnResponse(copy);
  return CQxServerImpl::SendToFocus(copy);
}

void CQxControlServerImpl::OnCommandNotSupported(const CQxTelvanAddress& address, const CQxMessage& message) {
  m_manager->Replies().OnError(&address, 0, static_cast<long>(kQxControlErrorNotSupported), message.GetFunctionID());
}

void CQxControlServerImpl::OnReceived(CQxTelvanAddress& sender, CQxMessage& message) {
  // Read from a copy before the handlers consume the request, so an error reply can still name the
  // device. A body shorter than 4 bytes leaves 0.
  unsigned long leading = 0;
  CQxMessage copy(message);
  copy.Reset();
  if (copy.Length() >= 4) copy >> leading;
  OnOnReceived(sender, message);
  const unsigned long id = message.GetFunctionID();
  // These two requests do not address an open device, so their error replies carry id 0.
  if (id == QXTOCTRL_OPEN || id == QXTOCTRL_SHUTDOWN) leading = 0;
  try {
    message.Reset();
    switch (id) {
      case QXTOCTRL_OPEN: m_manager->DoOpen(sender, message); break;
      case QXTOCTRL_CLOSE: m_manager->DoClose(sender, message); break;
      case QXTOCTRL_SET_NOTIFICATION: m_manager->DoSetEnable(sender, message); break;
      case QXTOCTRL_GET_NOTIFICATION: m_manager->DoGetEnable(sender, message); break;
      case QXTOCTRL_SET_VIEWMODE: m_manager->DoSetViewMode(sender, message); break;
      case QXTOCTRL_GET_VIEWMODE: m_manager->DoGetViewMode(sender, message); break;
      case QXTOCTRL_SET_STATE: m_manager->DoSetState(sender, message); break;
      case QXTOCTRL_GET_STATE: m_manager->DoGetState(sender, message); break;
      case QXTOCTRL_GET_BUTTON: m_manager->DoGetButton(sender, message); break;
      case QXTOCTRL_GET_ERROR: m_manager->DoGetError(sender, message); break;
      case QXTOCTRL_LED_ON: m_manager->DoLEDOn(sender, message); break;
      case QXTOCTRL_LED_OFF: m_manager->DoLEDOff(sender, message); break;
      case QXTOCTRL_SHUTDOWN:
        // A client may end the server only while no other client has a device open.
        if (m_manager->HasDevicesOfOthers(sender))
          throw CQxSeriousException(kQxControlErrorInUse, "OnShutdown", "CQxControlServerImpl", "",
                                    "devices of other clients are open");
        OnShutdown(sender);
        break;
      default: OnCommandNotSupported(sender, message); break;
    }
  } catch (CQxException& e) {
    // The setting decides only whether the exception is also reported through Handle; the client
    // gets its error reply either way.
    if (m_handle_exception) e.Handle();
    m_manager->Replies().OnError(&sender, leading, static_cast<long>(e.GetErrorCode()), id);
  } catch (...) {
    // Exceptions of other kinds carry no code to pass on, so the client gets the general error.
    m_manager->Replies().OnError(&sender, leading, static_cast<long>(kQxControlErrorGeneral), id);
  }
}

// The notice goes to all clients before the server unregisters. With the broker down both steps
// are skipped, but the subclass hook at the end still runs.
void CQxControlServerImpl::OnShutdown(const CQxTelvanAddress& address) {
  const CQxMessage notice = QxReply(QXFROMCTRL_SHUTDOWN_NOTICE, address);
  OnResponse(address, notice);
  if (!m_broker_down) SendToAllObjects(notice);
  UnregisterServerQuietly();
  OnShutdown();
}

void CQxControlServerImpl::OnFocusChangeRequired(CQxMessage& message) {
  // Failures to activate are ignored, so the focus change is allowed even with no device open.
  m_manager->ActivateFirstDevice();
  AllowFocusChange();
}

void CQxControlServerImpl::OnBrokerError(CQxMessage&) { Debug("OnBrokerError()"); }

void CQxControlServerImpl::OnApplicationLeft(const CQxString& application_id) {
  // Its devices would stay open for nobody and keep request 14 refused.
  Debug(CQxString("OnApplicationLeft() ") + application_id);
  m_manager->CloseDevicesOf(CQxTelvanAddress(application_id, "", ""));
}

void CQxControlServerImpl::OnSystemBrokerShutDown() {
  Debug("OnSystemBrokerShutDown()");
  // Must be set before OnShutdown, which checks it to avoid calling a broker that is gone.
  m_broker_down = 1;
  OnShutdown(CQxTelvanAddress());
}

void CQxControlServerImpl::OnShutdownServer() {
  Debug("OnShutdownServer()");
  // Stops the reading of further broker messages; unlike the broker flag, it still lets the notice
  // and the unregistering through.
  m_server_shut_down = 1;
  OnShutdown(CQxTelvanAddress());
}
