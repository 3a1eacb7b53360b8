// SystemBroker: the watchdog pass. An application that has not answered the previous ping, or whose
// channel has closed, is removed; the others are pinged, and one whose channel refuses the ping is
// pinged again in the next pass; one whose channel was never opened goes after its wait. A server
// whose channel has closed (its program ended without unregistering) is removed too. Remote links are pinged; a failing one goes.
// A channel that reports its closing has its client removed at once.
#include "broker/system_broker.h"
#include "broker/system_broker_lock.h"

void SystemBroker::OnWatchdog() {
  Call call(*this);
  if (!m_running) return;
  Lock lock(*this);
  if (!m_running) return;
  DropUnopenedRegistrations();
  for (std::size_t i = 0; i < m_applications.size() && m_running;) {
    CQxSBAppStruct& application = m_applications[i];
    if (application.ping_pending || application.receiver->WasClosed()) {
      UnregisterApplication(application.id);
      continue;
    }
    CQxMessage ping = BrokerMessage(kQxPing);
    ping.Receiver().SetApplicationID(application.id);
    ping.Receiver().SetObjectID(kQxLocalBrokerMessage);
    if (SendToApplication(static_cast<long>(i), ping)) application.ping_pending = 1;
    ++i;
  }
  if (!m_running) return;
  for (std::size_t i = 0; i < m_servers.size();) {
    if (m_servers[i].receiver->WasClosed()) RemoveServer(m_servers[i].name);
    else ++i;
  }
  for (std::size_t i = 0; i < m_remote_brokers.size();) {
    CQxMessage ping = BrokerMessage(QXBROKERLINK_PING);
    ping.Receiver().SetApplicationID(kQxBrokerId);
    if (SendToRemoteBroker(static_cast<long>(i), ping)) ++i;
  }
}

void SystemBroker::OnApplicationChannelClosed(const CQxString& application_id) {
  Call call(*this);
  if (!m_running) return;
  Lock lock(*this);
  const long index = FindApplication(application_id);
  if (!m_running || index < 0 || !m_applications[static_cast<std::size_t>(index)].receiver->WasClosed()) return;
  UnregisterApplication(application_id);
}

void SystemBroker::OnServerChannelClosed(const CQxString& server_name) {
  Call call(*this);
  if (!m_running) return;
  Lock lock(*this);
  const long index = FindServer(server_name);
  if (!m_running || index < 0 || !m_servers[static_cast<std::size_t>(index)].receiver->WasClosed()) return;
  RemoveServer(server_name);
}
