#include "clients/clientel/application.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace {

constexpr unsigned long kRefusedRetryMs = 250;

}  // namespace

CQxApplication::CQxApplication(const CQxString& name, unsigned long window, unsigned long wait_ms)
    : CQxApplicationClient(name, name, window), m_wait_ms(wait_ms) {}

void CQxApplication::OnReceived(CQxMessage& message) { m_messages.push_back(message); }

void CQxApplication::OnBrokerNotice(CQxMessage& message) {
  switch (message.GetFunctionID()) {
    case kQxFocusGranted: ++m_focus_grants; break;
    case kQxFocusRefused: ++m_focus_refusals; break;
    case kQxBrokerEnds: m_broker_gone = true; break;
    case kQxNoticeServerLeft:
      if (std::find(m_left.begin(), m_left.end(), message.Receiver().GetServerID()) == m_left.end())
        m_left.push_back(message.Receiver().GetServerID());
      break;
    // Connected: the server is there; only a "left" that comes after this answer counts against it.
    case kQxNoticeServerArrived:
    case kQxServerConnected: std::erase(m_left, message.Receiver().GetServerID()); break;
  }
}

bool CQxApplication::IsGone(const CQxString& server) const {
  return m_broker_gone || std::find(m_left.begin(), m_left.end(), server) != m_left.end();
}

bool CQxApplication::IsAnyOpenedServerGone() const {
  return std::any_of(m_opened.begin(), m_opened.end(), [&](const CQxString& server) { return IsGone(server); }) ||
         m_broker_gone;
}

bool CQxApplication::RegisterWithBroker() {
  // Each attempt waits as long as a loaded broker may take; a missing broker fails it within a second.
  for (ULONGLONG deadline = GetTickCount64() + m_wait_ms; !Register(); Sleep(50)) {
    if (GetTickCount64() > deadline) return false;
  }
  return true;
}

bool CQxApplication::Connect(const char* server) {
  const CQxString name(server);
  if (ConnectServer(server, m_wait_ms) != kQxServerConnected) return false;
  // Handled in order: a notice that an earlier copy left comes before the answer and no longer counts;
  // one that the connected copy (a closing one) left comes after it and does.
  while (GetNextMessage()) {
  }
  if (std::find(m_opened.begin(), m_opened.end(), name) == m_opened.end()) m_opened.push_back(name);
  return true;
}

bool CQxApplication::Open(const char* server) { return Connect(server) && TakeFocus(server); }

bool CQxApplication::TakeFocus(const char* server) {
  const CQxString name(server);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0 && !Connect(server)) return false;
    const unsigned long want = m_focus_grants + 1;
    const ULONGLONG deadline = GetTickCount64() + m_wait_ms;
    const auto gone = [&] { return IsGone(name); };
    for (;;) {
      const unsigned long refusals = m_focus_refusals;
      if (!RequestFocus(server)) return false;
      const ULONGLONG now = GetTickCount64();
      Pump(now < deadline ? static_cast<unsigned long>(deadline - now) : 0,
           [&] { return m_focus_grants >= want || m_focus_refusals > refusals; }, gone);
      if (m_focus_grants >= want) return true;
      if (m_focus_refusals == refusals) break;
      // The holder was busy: asked again a little later, until the wait ends.
      Pump(kRefusedRetryMs, [] { return false; }, gone);
      if (gone() || GetTickCount64() >= deadline) break;
    }
    if (m_broker_gone) return false;
    if (!IsGone(name)) {
      // Waited in vain: the request goes, so that it cannot grant the focus to a client that no longer
      // waits for it while the others wait behind it. A grant that came as the wait ended goes back too.
      WithdrawFocusRequest(name);
      while (GetNextMessage()) {
      }
      if (m_focus_grants >= want) GiveUpFocus(name);
      return false;
    }
  }
  return false;
}

bool CQxApplication::Send(const char* server, unsigned long id, const std::function<void(CQxMessage&)>& fill) {
  CQxMessage request(4000);
  request.SetFunctionID(id);
  if (fill) fill(request);
  return SendRequest(server, request) != 0;
}

bool CQxApplication::Next(CQxMessage* message, unsigned long wait_ms) {
  if (!Pump(wait_ms, [&] { return !m_messages.empty(); }, [&] { return IsAnyOpenedServerGone(); })) return false;
  *message = m_messages.front();
  m_messages.pop_front();
  message->Reset();
  return true;
}

bool CQxApplication::NextFrom(const char* server, CQxMessage* message, unsigned long wait_ms) {
  const CQxString name(server);
  auto from_server = [&] {
    for (auto it = m_messages.begin(); it != m_messages.end(); ++it) {
      if (it->Sender().GetServerID() == name) return it;
    }
    return m_messages.end();
  };
  if (!Pump(wait_ms, [&] { return from_server() != m_messages.end(); }, [&] { return IsGone(name); })) return false;
  auto found = from_server();
  *message = *found;
  m_messages.erase(found);
  message->Reset();
  return true;
}

bool CQxApplication::Pump(unsigned long wait_ms, const std::function<bool()>& done,
                          const std::function<bool()>& gone) {
  for (ULONGLONG deadline = GetTickCount64() + wait_ms; !done();) {
    if (gone() || GetTickCount64() > deadline) return false;
    if (WaitForMessage(50)) GetNextMessage();
  }
  return true;
}

CQxString QxOwnApplicationId(const char* prefix) {
  static std::atomic<unsigned long> taken{0};
  const std::string id =
      prefix + std::to_string(GetCurrentProcessId()) + "." + std::to_string(taken.fetch_add(1) + 1);
  return CQxString(id.c_str());
}
