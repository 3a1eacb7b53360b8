/*
 * Carries a client's requests to the control server and sorts what comes back. Request sends a
 * message and pumps the client's messages until OnReceived, through TakeReply, has marked the
 * awaited reply as answered or refused. Both sides share m_awaited, m_answered, m_refused and
 * m_reply, so only one request can be under way. Connect comes first, then Open, whose device id
 * leads the later requests; messages that are not the awaited reply are handled as events.
 */
#include "clients/clientel/capi_server.h"

#include "protocols/control_protocol.h"

namespace {

constexpr unsigned long kConnectWaitMs = 20000;

}  // namespace

CQxCapiServer::CQxCapiServer(const CQxString& application_id)
    : CQxApplicationClient(application_id, "Button control") {}

CQxCapiServer::~CQxCapiServer() {
  // Detached before anything else, so that no further message is posted to the window while the
  // object is being taken apart.
  SetTargetWindow(0);
  if (IsRegistered()) {
    // No wait: the derived handlers are gone already.
    if (m_device != 0) {
      CQxMessage close;
      close.SetFunctionID(QXTOCTRL_CLOSE);
      close << m_device;
      SendRequest(kQxControlServerName, close);
    }
    DisconnectServer(kQxControlServerName);
    Unregister();
  }
}

unsigned long CQxCapiServer::Connect() {
  if (!IsRegistered() && !Register()) return 0;
  return ConnectServer(kQxControlServerName, kConnectWaitMs) == kQxServerConnected ? 1 : 0;
}

unsigned long CQxCapiServer::GetFocus() {
  return IsRegistered() && RequestFocus(kQxControlServerName) ? 1 : 0;
}

// Succeeds only when the awaited reply came, was no refusal and holds at least its leading value.
// The caller then reads the remaining values from m_reply.
bool CQxCapiServer::Request(unsigned long id, unsigned long leading, std::initializer_list<unsigned long> values) {
  // A handler that runs while a reply is awaited may not ask again: one reply is awaited at a time.
  if (!IsRegistered() || m_awaited != 0) return false;
  CQxMessage request;
  request.SetFunctionID(id);
  request << leading;
  for (unsigned long v : values) request << v;
  if (!SendRequest(kQxControlServerName, request)) return false;
  // Set only once the request has left: a failed send would otherwise leave an id behind that bars
  // every later request.
  m_awaited = id;
  m_answered = m_refused = false;
  // Waits in slices of at most 50 ms, so the deadline is checked even when no message arrives.
  // GetNextMessage leads to OnReceived, which sets m_answered.
  for (ULONGLONG deadline = GetTickCount64() + kReplyWaitMs; !m_answered && GetTickCount64() <= deadline;)
    if (WaitForMessage(50)) GetNextMessage();
  m_awaited = 0;
  if (!m_answered || m_refused) return false;
  try {
    // Skips the leading value, so the next read yields the second one: for a state reply of device
    // and state, GetState reads the state directly.
    m_reply.Reset();
    unsigned long echoed = 0;
    m_reply >> echoed;
    return true;
  } catch (const CQxException&) {
    return false;  // a reply without its leading value
  }
}

unsigned long CQxCapiServer::Open(unsigned long device_type) {
  if (m_device != 0 || !Request(QXTOCTRL_OPEN, device_type)) return 0;
  m_reply.Reset();
  m_reply >> m_device;  // read once already
  return m_device != 0 ? 1 : 0;
}

unsigned long CQxCapiServer::Close() {
  if (m_device == 0) return 0;
  const bool closed = Request(QXTOCTRL_CLOSE, m_device);
  // Forgotten even when the server did not confirm, since Open refuses as long as a device id is
  // held.
  m_device = 0;
  m_connected = false;
  return closed ? 1 : 0;
}

unsigned long CQxCapiServer::Enable() {
  return m_device != 0 && Request(QXTOCTRL_SET_NOTIFICATION, m_device, {QXCCORE_ENABLE_ON}) ? 1 : 0;
}

unsigned long CQxCapiServer::Disable() {
  return m_device != 0 && Request(QXTOCTRL_SET_NOTIFICATION, m_device, {QXCCORE_ENABLE_OFF}) ? 1 : 0;
}

unsigned long CQxCapiServer::SetState(unsigned long state) {
  if (m_device == 0 || !Request(QXTOCTRL_SET_STATE, m_device, {state})) return 0;
  m_state = state;
  return 1;
}

unsigned long CQxCapiServer::GetState(unsigned long* state) {
  // Sends the state last accepted by SetState, or 0 before that, and reads it back from the reply.
  if (m_device == 0 || !Request(QXTOCTRL_GET_STATE, m_device, {m_state})) return 0;
  try {
    m_reply >> *state;
  } catch (const CQxException&) {
    return 0;
  }
  return 1;
}

unsigned long CQxCapiServer::SetViewmode(unsigned long mode) {
  return m_device != 0 && Request(QXTOCTRL_SET_VIEWMODE, m_device, {mode}) ? 1 : 0;
}

unsigned long CQxCapiServer::GetViewmode(unsigned long* mode) {
  if (m_device == 0 || !Request(QXTOCTRL_GET_VIEWMODE, m_device)) return 0;
  try {
    m_reply >> *mode;
  } catch (const CQxException&) {
    return 0;
  }
  return 1;
}

unsigned long CQxCapiServer::LEDOn(unsigned long led, unsigned long frequency) {
  return m_device != 0 && Request(QXTOCTRL_LED_ON, m_device, {led, frequency}) ? 1 : 0;
}

unsigned long CQxCapiServer::LEDOff(unsigned long led) {
  return m_device != 0 && Request(QXTOCTRL_LED_OFF, m_device, {led}) ? 1 : 0;
}

// Three messages end a wait: one with the awaited id, one with that id plus the error offset, and
// a "not supported" message whose third value names the awaited request.
bool CQxCapiServer::TakeReply(CQxMessage& message) {
  if (m_awaited == 0) return false;
  const unsigned long id = message.GetFunctionID();
  bool refused = id == m_awaited + kQxControlErrorReplyOffset;
  if (id == QXFROMCTRL_NOT_SUPPORTED) {
    unsigned long leading = 0, code = 0, request = 0;
    message >> leading >> code >> request;
    refused = request == m_awaited;
  }
  if (id != m_awaited && !refused) return false;
  // Marked before the code is read: if an error reply is too short to hold one, the read throws,
  // but the wait still ends as refused.
  m_answered = true;
  m_refused = refused;
  if (refused) {
    message.Reset();
    unsigned long leading = 0, code = 0;
    message >> leading >> code;
    SetLastError(code);
    OnError(code);
  } else {
    // Kept as a copy, because Request reads it only after this handler has returned.
    m_reply = message;
  }
  return true;
}

void CQxCapiServer::OnReceived(CQxMessage& message) {
  if (message.Sender().GetServerID() != CQxString(kQxControlServerName)) return;
  try {
    if (TakeReply(message)) return;
    // TakeReply may have read into a "not supported" message that belongs to another request, so
    // reading starts again at the front.
    message.Reset();
    const unsigned long id = message.GetFunctionID();
    if (id == QXFROMCTRL_SHUTDOWN_NOTICE) {
      // With the id cleared, Close and the destructor send no close request for a device the
      // server has given up.
      m_device = 0;
      m_connected = false;
      return;
    }
    unsigned long device = 0, value = 0;
    message >> device;
    // Events to the opener carry the device, those to the focus holder the focus's mark.
    if (device != m_device && device != kQxControlFocusDeviceId) return;
    switch (id) {
      case QXFROMCTRL_NEW_STATE: message >> value; return OnNewState(value);
      case QXFROMCTRL_STATE_RELEASED: message >> value; return OnStateReleased(value);
      case QXFROMCTRL_FSW_BUTTON_PRESSED: message >> value; return OnFSWButtonPressed(value);
      case QXFROMCTRL_FSW_BUTTON_RELEASED: message >> value; return OnFSWButtonReleased(value);
      case QXFROMCTRL_CONNECTED: m_connected = true; return;
      case QXFROMCTRL_DISCONNECTED: m_connected = false; return;
      case QXFROMCTRL_FSW_CONNECTED: return OnFSWConnected();
      case QXFROMCTRL_FSW_DISCONNECTED: return OnFSWDisconnected();
      default: return;  // 30 and 34 are followed by 29 and 33, which carry the same code
    }
  } catch (const CQxException&) {
    // A body too short for its event: dropped.
  }
}
