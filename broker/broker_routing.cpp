// SystemBroker: the dispatchers of client channels, start on demand and release of servers.
#include <algorithm>

#include "broker/system_broker.h"
#include "broker/system_broker_lock.h"

// Tries the destinations in a fixed order: the broker itself, then a remote broker when the
// receiver has a net address, then a local server. The local server is picked by the server ID in
// the sender address, not by the receiver, so that ID must stay as it came.
void SystemBroker::OnApplicationMessage(const CQxString& application_id, CQxMessage& message) {
  Call call(*this);
  if (!m_running) return;
  Lock lock(*this);
  const long application = FindApplication(application_id);
  if (!m_running || application < 0) return;
  CQxSBAppStruct& sender = m_applications[static_cast<std::size_t>(application)];
  // The channel says who sent it.
  message.Sender().SetApplicationID(application_id);
  // An empty net address marks the client as local, so UserKey builds a key without a host part
  // whatever the message carried.
  message.Sender().SetNetAddress("");
  message.Sender().SetNetType(QXNETTYPE_LOCAL);
  const CQxTelvanAddress& to = message.Receiver();
  if (to.GetApplicationID() == kQxBrokerId) {
    Log(message);
    switch (message.GetFunctionID()) {
      case kQxUnregisterApplication: UnregisterApplication(application_id); break;
      case kQxRelayToCopies2:
      case kQxRelayToCopies3:
        message.Sender().SetApplicationID(kQxBrokerId);
        SendToCopySubscribers(message);
        break;
      case kQxRelayToAll:
        message.Sender().SetApplicationID(kQxBrokerId);
        SendToAllApplications(message);
        break;
      case kQxRequestFocus: RequestServerFocus(message); break;
      case kQxHandOverFocus: HandOverServerFocus(message); break;
      case kQxAskFocusChange: AskFocusChange(message); break;
      case kQxGiveUpFocus: GiveUpServerFocus(message); break;
      case kQxWithdrawFocusRequests: WithdrawFocusRequests(message); break;
      case kQxWithdrawApplicationFocusRequests: WithdrawApplicationFocusRequests(message); break;
      case kQxRefuseFocus: RefuseFocusRequest(message); break;
      case kQxSubscribeCopies:
        // A repeated subscription is ignored, so one cancel is enough to end it.
        if (FindCopySubscriber(application_id) < 0)
          m_copy_subscribers.Insert(static_cast<unsigned long>(application), -1);
        break;
      case kQxCancelCopies: {
        long at = FindCopySubscriber(application_id);
        if (at >= 0) m_copy_subscribers.Delete(static_cast<unsigned long>(at));
        break;
      }
      // The lock goes along because starting a process releases it for a time; sender may then
      // refer to an entry that has moved or gone and must not be used after this call.
      case kQxConnectServer: StartServerOnDemand(message, lock); break;
      case kQxDisconnectServer: ReleaseServer(message); break;
      case kQxPingAnswer: sender.ping_pending = 0; break;
      default: break;
    }
    return;
  }
  if (!to.GetNetAddress().IsEmpty()) {
    Log(message);
    long link = FindRemoteBroker(to.GetNetAddress());
    if (link >= 0) {
      message.SetDirection(QXDIR_APP_TO_SERVER);
      SendToRemoteBroker(link, message);
    }
    return;
  }
  long server = FindServer(message.Sender().GetServerID());
  if (server < 0) {
    ReplyToApplication(message, kQxServerUnknown);
    return;
  }
  auto& addressed = sender.addressed_servers;
  const CQxString& name = m_servers[static_cast<std::size_t>(server)].name;
  if (std::find(addressed.begin(), addressed.end(), name) == addressed.end()) addressed.push_back(name);
  SendToClient(m_servers[static_cast<std::size_t>(server)].sender.get(), message);
}

// After messages for the broker itself, the receiver's object ID decides before its address:
// broadcasts and copies go out even when an address is set, and a message for the focus uses the
// stored holder instead.
void SystemBroker::OnServerMessage(const CQxString& server_name, CQxMessage& message) {
  Call call(*this);
  if (!m_running) return;
  Lock lock(*this);
  if (!m_running || FindServer(server_name) < 0) return;
  message.Sender().SetApplicationID(server_name);
  message.Sender().SetServerID(server_name);
  message.Sender().SetNetAddress("");
  message.Sender().SetNetType(QXNETTYPE_LOCAL);
  const CQxTelvanAddress& to = message.Receiver();
  if (to.GetApplicationID() == kQxBrokerId) {
    Log(message);
    if (message.GetFunctionID() == kQxUnregisterServer) RemoveServer(server_name);
    else if (message.GetFunctionID() == kQxFocusChangeAllowed) CompleteFocusChange(message);
    return;
  }
  if (to.GetObjectID() == kQxAllObjects) {
    SendToAllApplications(message);
    return;
  }
  if (to.GetObjectID() == kQxCopyMessage) {
    SendToCopySubscribers(message);
    return;
  }
  if (to.GetObjectID() != kQxServerFocus) {
    if (!to.GetNetAddress().IsEmpty()) {
      long link = FindRemoteBroker(to.GetNetAddress());
      if (link < 0) {
        ReplyToServer(message);
        return;
      }
      message.SetDirection(QXDIR_SERVER_TO_APP);
      SendToRemoteBroker(link, message);
      return;
    }
    long application = FindApplication(to.GetApplicationID());
    if (application >= 0) SendToApplication(application, message);
    else ReplyToServer(message);
    return;
  }
  // A server reaches the holder of its own focus only.
  const CQxSBServerStruct& server = m_servers[static_cast<std::size_t>(FindServer(server_name))];
  const CQxTelvanAddress holder = server.focus_holder;
  if (holder.GetApplicationID().IsEmpty()) {
    ReplyToServer(message);
    return;
  }
  if (!holder.GetNetAddress().IsEmpty()) {
    long link = FindRemoteBroker(holder.GetNetAddress());
    if (link < 0) {
      ReplyToServer(message);
      return;
    }
    Log(message);
    // The server addressed only the focus, so the holder's full address goes in before the message
    // leaves this broker; the log above has it as the server sent it.
    message.SetReceiver(holder);
    message.SetDirection(QXDIR_SERVER_TO_APP);
    SendToRemoteBroker(link, message);
    return;
  }
  long application = FindApplication(holder.GetApplicationID());
  if (application >= 0) SendToApplication(application, message);
  else ReplyToServer(message);
}

// Answers a local connect request with started, connected or failed. The address in the body only
// decides whether another broker gets the request; the server's name comes from the sender
// address. The requester becomes a user only if the server is already registered, so an answer of
// started does not count it as one.
void SystemBroker::StartServerOnDemand(CQxMessage& message, Lock& lock) {
  CQxTelvanAddress target;
  try {
    message >> target;
  } catch (CQxException&) {
    return;  // malformed request
  }
  if (!target.GetNetAddress().IsEmpty()) {
    ForwardToRemoteBroker(message, target);
    return;
  }
  CQxMessage answer = BrokerMessage(kQxServerStartFailed);
  const CQxTelvanAddress requester = message.Sender();
  const CQxString name = requester.GetServerID();
  if (FindServer(name) < 0) {
    unsigned long process_id = 0;
    // True means that the lock was given up meanwhile, even if no process came up, so the running
    // flag is tested again afterwards.
    if (StartStoredServer(name, lock, &process_id)) {
      if (process_id != 0) answer.SetFunctionID(kQxServerStarted);
      if (!m_running) return;
    }
  } else {
    long server = FindServer(name);
    CQxSBServerStruct& record = m_servers[static_cast<std::size_t>(server)];
    // The notice depends on the list still being empty, so it comes before the entry is added. A
    // client that connects twice has two entries and must release twice.
    if (record.users.empty()) SendBrokerNotice(server, kQxFirstUser);
    record.users.push_back(UserKey(requester));
    answer.SetFunctionID(kQxServerConnected);
  }
  answer.SetReceiver(requester);
  // Looked up only now, since indexes taken before a start may be out of date; a requester that
  // has left gets no answer.
  long application = FindApplication(requester.GetApplicationID());
  if (application >= 0) SendToApplication(application, answer);
}

// Returns false with the lock held throughout when no command line is stored. Otherwise it returns
// true after releasing and retaking the lock, with a process id of 0 for a failed start, so
// callers must look up table indexes again.
bool SystemBroker::StartStoredServer(const CQxString& name, Lock& lock, unsigned long* process_id) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), broker, servers;
  CQxString command_line;
  if (!OpenBrokerKey(&root, &broker, 0) || !broker.OpenSubKey(kQxBrokerServersKey, servers, 0) ||
      !servers.GetValue(name, command_line) || command_line.IsEmpty())
    return false;
  // The started server registers while the lock is free.
  lock.Release();
  *process_id = m_channels->StartProcess(command_line, kBrokerStartTimeoutMs);
  // Noted as command line, semicolon and process id: srv.exe with id 412 becomes srv.exe;412.
  if (*process_id != 0) {
    CQxRegistryKey processes;
    if (broker.OpenSubKey(kQxBrokerProcessesKey, processes, 1))
      processes.SetValue(name, command_line + CQxString(";") + CQxString(std::to_string(*process_id)));
  }
  lock.Acquire(kQxInfinite);
  return true;
}

// Gives App1 for a local client and App1@PC2 for the same ID behind another broker, so the two
// count as separate users.
CQxString SystemBroker::UserKey(const CQxTelvanAddress& client) {
  if (client.GetNetAddress().IsEmpty()) return client.GetApplicationID();
  return client.GetApplicationID() + CQxString("@") + client.GetNetAddress();
}

// Removes one entry, not every match: with users A, A, B a release by A leaves A, B and sends no
// notice.
void SystemBroker::ReleaseUser(long server_index, const CQxString& user) {
  auto& users = m_servers[static_cast<std::size_t>(server_index)].users;
  auto it = std::find(users.begin(), users.end(), user);
  if (it == users.end()) return;  // only a client that connected can release
  users.erase(it);
  if (users.empty()) SendBrokerNotice(server_index, kQxLastUser);
}

void SystemBroker::ReleaseServer(CQxMessage& message) {
  if (!message.Receiver().GetNetAddress().IsEmpty()) {
    NoteRemoteUse(message.Sender(), message.Receiver().GetNetAddress(), false);
    ForwardToRemoteBroker(message, message.Receiver());
    return;
  }
  long server = FindServer(message.Sender().GetServerID());
  if (server < 0) {
    ReplyToApplication(message, kQxServerUnknown);
    return;
  }
  ReleaseUser(server, UserKey(message.Sender()));
}
