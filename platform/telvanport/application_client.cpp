#include "platform/telvanport/application_client.h"

#include <algorithm>
#include <chrono>

#include "platform/telvanport/broker_protocol.h"

CQxApplicationClient::CQxApplicationClient(const CQxString& application_id, const CQxString& registration_text,
                                           unsigned long window)
    : m_id(application_id),
      m_registration_text(registration_text),
      m_endpoint([this](CQxMessage& m) { return Filter(m); }) {
  m_endpoint.SetTargetWindow(window);
}

CQxApplicationClient::~CQxApplicationClient() {
  Unregister();
  m_endpoint.Close();  // before the members the filter uses go
}

bool CQxApplicationClient::Filter(CQxMessage& message) {
  if (message.Sender().GetApplicationID() != kQxBrokerId) return false;
  unsigned long id = message.GetFunctionID();
  if (id == kQxPing) {
    SendToBroker(kQxPingAnswer, CQxString());
    return true;
  }
  if (id == kQxFocusGranted && TakeWithdrawnFocus(message.Receiver().GetServerID())) {
    GiveUpFocus(message.Receiver().GetServerID());
    return true;
  }
  std::unique_lock<std::mutex> lock(m_connect_mutex);
  if (m_connect_server.IsEmpty()) return false;
  // Answers name the server they are about. "Server unknown" answers a request, a focus request or a
  // release about a server that is not registered, never a connect here (the broker starts the server
  // or answers that it could not): arriving late, it would end the connect.
  // A copy may arrive while the broker starts one, and leave again before the broker's answer (it
  // was closing): only a copy that is still there is connected to again.
  const bool about_server = message.Receiver().GetServerID() == m_connect_server;
  const bool answer = id == kQxBrokerEnds || (about_server && (id == kQxServerStarted || id == kQxServerConnected ||
                                                               id == kQxServerStartFailed));
  const bool copy_notice = about_server && (id == kQxNoticeServerArrived || id == kQxNoticeServerLeft);
  if (!answer && !copy_notice) return false;
  const CQxString server = m_connect_server;
  lock.unlock();
  // In the inbox before ConnectServer wakes: whoever handles messages in order after the connect finds
  // its answer there, and every notice that came before it.
  m_endpoint.Deliver(new CQxMessage(message));
  lock.lock();
  if (m_connect_server != server) return true;  // that connect has ended meanwhile
  if (id == kQxNoticeServerArrived) {
    m_connect_arrived = true;
  } else if (id == kQxNoticeServerLeft) {
    m_connect_arrived = false;
    m_connect_left = true;
  } else {
    m_connect_answer = id;
    // A copy that left before the start was answered is an earlier one.
    if (id == kQxServerStarted) m_connect_left = false;
  }
  m_connect_changed.notify_all();
  return true;
}

unsigned long CQxApplicationClient::Register(unsigned long timeout_ms) {
  if (IsRegistered()) return 1;
  CQxMessage registration(256);
  registration.Sender().SetApplicationID(m_id);
  registration.Receiver().SetApplicationID(kQxBrokerId);
  registration << m_registration_text;
  return m_endpoint.Open(m_id, kQxAppRegisterChannel, registration, timeout_ms);
}

unsigned long CQxApplicationClient::Unregister() {
  if (!IsRegistered()) return 1;
  SendToBroker(kQxUnregisterApplication, CQxString());
  m_endpoint.Close();
  return 1;
}

unsigned long CQxApplicationClient::SendToBroker(unsigned long function_id, const CQxString& server,
                                                 const CQxMessage* body) {
  CQxMessage out(body ? *body : CQxMessage(0));
  out.SetFunctionID(function_id);
  out.Sender() = CQxTelvanAddress(m_id, server, out.Sender().GetObjectID());
  out.Receiver().SetApplicationID(kQxBrokerId);
  out.SetDirection(QXDIR_APP_TO_SERVER);
  return m_endpoint.Send(out);
}

unsigned long CQxApplicationClient::ConnectServer(const CQxString& server, unsigned long timeout_ms,
                                                  unsigned long copy_wait_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  {
    std::lock_guard<std::mutex> lock(m_connect_mutex);
    m_connect_server = server;
  }
  CQxMessage request(64);
  request << CQxTelvanAddress();  // the server is on this PC
  unsigned long answer = 0;
  // Each start answered is a copy the broker started; one that left again at once, or that never came
  // (it gave way to a closing copy still there when it started), makes the next connect start another,
  // until the time is up.
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_connect_mutex);
      m_connect_answer = 0;
      m_connect_arrived = false;
    }
    if (!SendToBroker(kQxConnectServer, server, &request)) break;
    std::unique_lock<std::mutex> lock(m_connect_mutex);
    if (!m_connect_changed.wait_until(lock, deadline, [&] { return m_connect_answer != 0; })) {
      answer = 0;
      break;
    }
    answer = m_connect_answer;
    if (answer != kQxServerStarted) break;
    // Started: connect again once the copy has registered, has left again, or has not come in time.
    const auto copy_deadline =
        std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(copy_wait_ms));
    m_connect_changed.wait_until(lock, copy_deadline, [&] {
      return m_connect_arrived || m_connect_left || m_connect_answer == kQxBrokerEnds;
    });
    if (m_connect_answer == kQxBrokerEnds) {
      answer = kQxBrokerEnds;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      answer = 0;
      break;
    }
  }
  std::lock_guard<std::mutex> lock(m_connect_mutex);
  m_connect_server.Empty();
  return answer == kQxServerStarted ? 0 : answer;
}

unsigned long CQxApplicationClient::DisconnectServer(const CQxString& server) {
  return SendToBroker(kQxDisconnectServer, server);
}

unsigned long CQxApplicationClient::SendRequest(const CQxString& server, const CQxMessage& message,
                                                const CQxString& object_id) {
  CQxMessage out(message);
  out.Sender() = CQxTelvanAddress(m_id, server, object_id);
  out.Receiver() = CQxTelvanAddress("", server, "");
  out.SetDirection(QXDIR_APP_TO_SERVER);
  return m_endpoint.Send(out);
}

unsigned long CQxApplicationClient::RequestFocus(const CQxString& server, const CQxString& object_id) {
  TakeWithdrawnFocus(server);
  CQxMessage out(0);
  out.Sender().SetObjectID(object_id);
  return SendToBroker(kQxRequestFocus, server, &out);
}

unsigned long CQxApplicationClient::GiveUpFocus(const CQxString& server) { return SendToBroker(kQxGiveUpFocus, server); }

unsigned long CQxApplicationClient::WithdrawFocusRequest(const CQxString& server, const CQxString& object_id) {
  {
    std::lock_guard<std::mutex> lock(m_focus_mutex);
    if (std::find(m_withdrawn_focus.begin(), m_withdrawn_focus.end(), server) == m_withdrawn_focus.end())
      m_withdrawn_focus.push_back(server);
  }
  CQxMessage out(0);
  out.Sender().SetObjectID(object_id);
  return SendToBroker(kQxWithdrawFocusRequests, server, &out);
}

bool CQxApplicationClient::TakeWithdrawnFocus(const CQxString& server) {
  std::lock_guard<std::mutex> lock(m_focus_mutex);
  return std::erase(m_withdrawn_focus, server) != 0;
}

unsigned long CQxApplicationClient::HandOverFocus(const CQxString& server, const CQxTelvanAddress& new_holder) {
  CQxMessage body(64);
  body << new_holder;
  return SendToBroker(kQxHandOverFocus, server, &body);
}

unsigned long CQxApplicationClient::RefuseFocus(const CQxString& server, const CQxTelvanAddress& requester) {
  CQxMessage body(64);
  body << requester;
  return SendToBroker(kQxRefuseFocus, server, &body);
}

unsigned long CQxApplicationClient::SubscribeCopies() { return SendToBroker(kQxSubscribeCopies, CQxString()); }

unsigned long CQxApplicationClient::CancelCopies() { return SendToBroker(kQxCancelCopies, CQxString()); }

unsigned long CQxApplicationClient::GetNextMessage() {
  std::unique_ptr<CQxMessage> message = m_endpoint.Take();
  if (!message) return 0;
  message->Reset();
  if (message->Sender().GetApplicationID() == kQxBrokerId) OnBrokerNotice(*message);
  else OnReceived(*message);
  return 1;
}
