/*
 * Stamps outgoing messages with the server's own address and passes them to the endpoint, and
 * turns queued messages into handler calls. Each GetNextBrokerMessage call takes one message from
 * the inbox and chooses the handler by sender first, then by function id. Sending needs an open
 * registration; taking messages from the inbox does not.
 */
#include "platform/telvanport/server_impl.h"

#include "platform/telvanport/broker_protocol.h"

CQxServerImpl::CQxServerImpl(const CQxString& name, unsigned long window) : m_name(name) {
  m_endpoint.SetTargetWindow(window);
}

CQxServerImpl::CQxServerImpl(const CQxString& name, CQxDirectReceiver& receiver, unsigned long window)
    : CQxServerImpl(name, window) {
  receiver.Rebind(&OnDirectMessage, this);
}

CQxServerImpl::~CQxServerImpl() { UnregisterServer(); }

// The inbox takes ownership of the message, so a direct message is handled later by
// GetNextBrokerMessage, not in this callback.
unsigned long CQxServerImpl::OnDirectMessage(void* context, CQxMessage* message) {
  static_cast<CQxServerImpl*>(context)->m_endpoint.Deliver(message);
  return 1;
}

unsigned long CQxServerImpl::RegisterServer() {
  if (IsRegistered()) return 1;
  CQxMessage registration(64);
  registration.Sender() = CQxTelvanAddress(m_name, m_name, "");
  registration.Receiver().SetApplicationID(kQxBrokerId);
  return m_endpoint.Open(m_name, kQxServerRegisterChannel, registration, kRegisterTimeoutMs);
}

unsigned long CQxServerImpl::UnregisterServer() {
  if (!IsRegistered()) return 1;
  CQxMessage bye(0);
  bye.SetFunctionID(kQxUnregisterServer);
  bye.Receiver().SetApplicationID(kQxBrokerId);
  // Must precede Close, after which Send has no channel and returns 0. A failed send does not stop
  // the closing.
  SendAs(&bye);
  m_endpoint.Close();
  return 1;
}

// Changes the caller's message: only the sender's object id survives. Send therefore passes a
// copy.
unsigned long CQxServerImpl::SendAs(CQxMessage* message) {
  message->Sender() = CQxTelvanAddress(m_name, m_name, message->Sender().GetObjectID());
  message->SetDirection(QXDIR_SERVER_TO_APP);
  return m_endpoint.Send(*message);
}

unsigned long CQxServerImpl::Send(const CQxTelvanAddress& address, const CQxMessage& message) {
  CQxMessage out(message);
  out.SetReceiver(address);
  return SendAs(&out);
}

unsigned long CQxServerImpl::SendToFocus(const CQxMessage& message) {
  return Send(CQxTelvanAddress("", m_name, kQxServerFocus), message);
}

unsigned long CQxServerImpl::SendToAllObjects(const CQxMessage& message) {
  return Send(CQxTelvanAddress("", m_name, kQxAllObjects), message);
}

unsigned long CQxServerImpl::SendToObjectsOfAllMsgList(const CQxMessage& message) {
  return Send(CQxTelvanAddress("", m_name, kQxCopyMessage), message);
}

unsigned long CQxServerImpl::AllowFocusChange() {
  CQxMessage allow(0);
  allow.SetFunctionID(kQxFocusChangeAllowed);
  allow.Receiver().SetApplicationID(kQxBrokerId);
  return SendAs(&allow);
}

unsigned long CQxServerImpl::GetNextBrokerMessage() {
  std::unique_ptr<CQxMessage> message = m_endpoint.Take();
  if (!message) return 0;
  message->Reset();
  if (message->Sender().GetApplicationID() != kQxBrokerId) {
    // OnReceived gets a copy of the address, so a handler that changes it leaves the message's own
    // sender alone.
    CQxTelvanAddress sender = message->Sender();
    OnReceived(sender, *message);
    return 1;
  }
  DispatchBrokerMessage(*message);
  return 1;
}

void CQxServerImpl::DispatchBrokerMessage(CQxMessage& message) {
  switch (message.GetFunctionID()) {
    case kQxFocusChangeRequired: OnFocusChangeRequired(message); break;
    case kQxFirstUser: OnServerStarted(); break;
    case kQxLastUser: OnShutdownServer(); break;
    case kQxBrokerEnds:
      // Closing first makes IsRegistered false inside the handler, so a RegisterServer call there
      // tries a new registration instead of returning 1 at once.
      m_endpoint.Close();  // the broker's channels are going; nothing is sent any more
      OnSystemBrokerShutDown();
      break;
    case kQxReceiverUnknown: OnInvalidApplication(); break;
    case kQxNoticeApplicationLeft: {
      CQxString application_id;
      try {
        message >> application_id;
      } catch (const CQxException&) {
        // The failed read may have consumed part of the body; OnBrokerError gets it from the
        // start.
        message.Reset();
        OnBrokerError(message);
        break;
      }
      OnApplicationLeft(application_id);
      break;
    }
    default: OnBrokerError(message); break;
  }
}
