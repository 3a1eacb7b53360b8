// SystemBroker: links to brokers on other PCs over TCP/IP. Links are off unless "Use_TCPIP" is set;
// the listener takes the configured interface only, and a connection counts only when it comes from
// a host of "TCPIP hosts": the answer to the handler's event 20 has any other closed before a frame of
// it is read (the event's line in the message log records it). The connection events 20 and 22 come
// from the local socket handler alone (it drops frames that pose as them).
#include <algorithm>

#include "broker/system_broker.h"
#include "broker/system_broker_lock.h"
#include "platform/basalk/instance.h"

// A pending connection is recorded as a link just like an open one, but only an open one is
// watched here. With any other result the sender is retired and no link is recorded.
void SystemBroker::ConnectTcpBroker(const CQxString& host) {
  std::unique_ptr<CQxSenderBase> sender = m_channels->MakeRemoteSender(host, QxInstancePort(kQxBrokerPort));
  QXCOMMRETVAL result = sender->OpenConnection(m_options.send_timeout_ms);
  if (result != QXCOMM_OK && result != QXCOMM_PENDING) {
    Retire(std::move(sender), nullptr, nullptr);
    return;
  }
  if (result == QXCOMM_OK) m_channels->WatchLink(sender.get());
  m_remote_brokers.push_back(CQxRemoteBrokerStruct{host, QXNETTYPE_TCPIP, std::move(sender)});
}

// The result is the answer to event 20, and false has the connection closed. The body holds the
// socket, 16 address bytes and the peer's address text, in that order; a body too short for them
// is refused like a peer that is not on the list.
bool SystemBroker::AcceptTcpBroker(CQxMessage& message) {
  unsigned long socket = 0;
  char address[16];
  CQxString peer;
  try {
    message >> socket;
    message.read(address, sizeof(address));
    message >> peer;
  } catch (CQxException&) {
    return false;
  }
  if (std::find(m_allowed_peers.begin(), m_allowed_peers.end(), peer) == m_allowed_peers.end()) return false;
  // For a peer that has a link already the connection is accepted, but no second sender or record
  // is made.
  if (FindRemoteBroker(peer) >= 0) return true;
  std::unique_ptr<CQxSenderBase> sender = m_channels->MakeAcceptedSender(peer, socket, address);
  CQxMessage greeting = BrokerMessage(QXBROKERLINK_GREETING);
  // The sender's address is filled in by hand because SendToRemoteBroker needs an index, and the
  // link enters the table only after its greeting has gone out.
  greeting.Sender().SetNetAddress(m_own_address);
  greeting.Sender().SetNetType(QXNETTYPE_TCPIP);
  greeting.Receiver().SetApplicationID(kQxBrokerId);
  if (sender->Send(greeting, m_options.send_timeout_ms) != QXCOMM_OK) {
    Retire(std::move(sender), nullptr, nullptr);
    return false;
  }
  m_remote_brokers.push_back(CQxRemoteBrokerStruct{peer, QXNETTYPE_TCPIP, std::move(sender)});
  return true;
}

// Removes the link and all that hangs on it: the uses of servers here by clients of that PC, and
// the notes of applications here about servers there. Links behind it move down by one, so an
// index kept across this call, or across a failed SendToRemoteBroker, no longer fits.
void SystemBroker::RemoveLink(long index) {
  // Copied because the name is still needed after its record is erased.
  const CQxString name = m_remote_brokers[static_cast<std::size_t>(index)].name;
  Retire(std::move(m_remote_brokers[static_cast<std::size_t>(index)].sender), nullptr, nullptr);
  m_remote_brokers.erase(m_remote_brokers.begin() + index);
  const std::string suffix = "@" + name.str();
  for (std::size_t s = 0; s < m_servers.size(); ++s) {
    // A copy, so that the loop does not walk the list that ReleaseUser works on.
    std::vector<CQxString> users = m_servers[s].users;
    for (const CQxString& user : users) {
      const std::string& key = user.str();
      // For a link named "pc7" the suffix is "@pc7": "anna@pc7" is released, "anna@pc17" is not.
      // The key must be longer than the suffix, so that compare starts inside it and a bare "@pc7"
      // does not count.
      if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
        ReleaseUser(static_cast<long>(s), user);
    }
  }
  for (CQxSBAppStruct& application : m_applications) {
    auto& uses = application.remote_uses;
    uses.erase(std::remove_if(uses.begin(), uses.end(),
                              [&](const CQxTelvanAddress& use) { return use.GetNetAddress() == name; }),
               uses.end());
  }
}

// Keeps one entry per connection, so the same server can stand in the list more than once: two
// connects and one disconnect leave one use. The entry carries no application id, as it already
// sits in that application's record.
void SystemBroker::NoteRemoteUse(const CQxTelvanAddress& client, const CQxString& net_address, bool connected) {
  long index = FindApplication(client.GetApplicationID());
  if (index < 0) return;
  CQxTelvanAddress use("", client.GetServerID(), "");
  use.SetNetAddress(net_address);
  auto& uses = m_applications[static_cast<std::size_t>(index)].remote_uses;
  if (connected) {
    uses.push_back(use);
    return;
  }
  auto it = std::find_if(uses.begin(), uses.end(), [&](const CQxTelvanAddress& u) {
    return u.GetServerID() == use.GetServerID() && u.GetNetAddress() == net_address;
  });
  // Only the first match goes, which takes back a single connect.
  if (it != uses.end()) uses.erase(it);
}

// Sends one disconnect for each noted use, so that the other broker can take back as many connects
// as it counted.
void SystemBroker::ReleaseRemoteUses(CQxSBAppStruct& application) {
  std::vector<CQxTelvanAddress> uses;
  // The list is swapped out first because a failed send runs RemoveLink, which erases from
  // remote_uses of the applications and would upset a loop over the list itself.
  uses.swap(application.remote_uses);
  for (const CQxTelvanAddress& use : uses) {
    long link = FindRemoteBroker(use.GetNetAddress());
    if (link < 0) continue;
    CQxMessage release = BrokerMessage(kQxDisconnectServer);
    release.Sender() = CQxTelvanAddress(application.id, use.GetServerID(), "");
    release.Receiver().SetApplicationID(kQxBrokerId);
    SendToRemoteBroker(link, release);
  }
}

// Overwrites the sender's net address with this PC's name or address, whichever suits the link's
// type; the peer finds its own link by it. On failure the link is removed, so false means that
// index now stands for the next link or for none.
bool SystemBroker::SendToRemoteBroker(long index, CQxMessage& message) {
  CQxRemoteBrokerStruct& link = m_remote_brokers[static_cast<std::size_t>(index)];
  message.Sender().SetNetAddress(link.net_type == QXNETTYPE_NETBIOS ? m_computer_name : m_own_address);
  message.Sender().SetNetType(link.net_type);
  if (link.sender->Send(message, m_options.send_timeout_ms) == QXCOMM_OK) return true;
  RemoveLink(index);
  return false;
}

void SystemBroker::SendToAllRemoteBrokers(CQxMessage& message) {
  message.Receiver().SetApplicationID(kQxBrokerId);
  for (std::size_t i = 0; i < m_remote_brokers.size();) {
    // A failed send removes link i and the next one takes its place, so i stays. With links A, B
    // and C and a failure at B, C moves to position 1 and is sent to next.
    if (SendToRemoteBroker(static_cast<long>(i), message)) ++i;
  }
}

void SystemBroker::ForwardToRemoteBroker(CQxMessage& message, const CQxTelvanAddress& address) {
  long link = FindRemoteBroker(address.GetNetAddress());
  if (link < 0) return;
  // Logged before the receiver's application id is replaced, so that the line shows the receiver
  // the message came with.
  Log(message);
  message.Receiver().SetApplicationID(kQxBrokerId);
  SendToRemoteBroker(link, message);
}

void SystemBroker::AnswerRemoteBroker(CQxMessage& message, unsigned long function_id) {
  // The link has to be found before sending, because SendToRemoteBroker replaces the sender's net
  // address with this PC's own.
  long link = FindRemoteBroker(message.Sender().GetNetAddress());
  if (link < 0) return;
  message.Receiver().SetApplicationID(kQxBrokerId);
  message.SetFunctionID(function_id);
  SendToRemoteBroker(link, message);
}

// Messages for another receiver than the broker are relayed; those for the broker are handled by
// function id. False comes back only when the broker is not running or AcceptTcpBroker turns a
// connection down; a body that can't be read ends its case and still returns true.
bool SystemBroker::OnRemoteBrokerMessage(CQxMessage& message) {
  Call call(*this);
  if (!m_running) return false;
  Lock lock(*this);
  // Tested again because the broker may have stopped while this thread waited for the lock.
  if (!m_running) return false;
  unsigned long id = message.GetFunctionID();
  // 20 and 22 reach this callback only from the local socket handler, which drops frames from the
  // wire that pose as them; a peer's own identity (its net address) is what it writes.
  bool socket_event = message.Sender().GetNetAddress().IsEmpty();

  if (message.Receiver().GetApplicationID() != kQxBrokerId) {
    // The direction picks the table: messages to a server go by the sender's server id, the others
    // by the receiver's application id. An unknown server is reported to the peer, while a message
    // to an unknown application is dropped.
    if (message.GetDirection() != QXDIR_APP_TO_SERVER) {
      long application = FindApplication(message.Receiver().GetApplicationID());
      if (application >= 0) SendToApplication(application, message);
    } else {
      long server = FindServer(message.Sender().GetServerID());
      if (server >= 0) SendToClient(m_servers[static_cast<std::size_t>(server)].sender.get(), message);
      else AnswerRemoteBroker(message, QXBROKERLINK_SERVER_UNKNOWN);
    }
    return true;
  }
  Log(message);
  switch (id) {
    case kQxNoticeServerArrived:
    case kQxNoticeServerLeft:
      message.Sender().SetApplicationID(kQxBrokerId);
      SendToAllApplications(message);
      break;
    case kQxRequestFocus: RemoteFocusRequest(message); break;
    case kQxAskFocusChange: {
      long server = FindServer(message.Sender().GetServerID());
      if (server >= 0) {
        message.Sender().SetApplicationID(kQxBrokerId);
        message.SetFunctionID(kQxFocusChangeRequired);
        SendToClient(m_servers[static_cast<std::size_t>(server)].sender.get(), message);
        break;
      }
      CQxTelvanAddress target;
      try {
        message >> target;
      } catch (CQxException&) {
        break;
      }
      // Both replies below go back to the message's sender, so the client named in the body is put
      // there first.
      message.SetSender(target);
      if (target.GetNetAddress().IsEmpty()) ReplyToApplication(message, kQxServerUnknown);
      else AnswerRemoteBroker(message, kQxServerUnknown);
      break;
    }
    case kQxGiveUpFocus:
    case kQxWithdrawFocusRequests:
    case kQxWithdrawApplicationFocusRequests:
      // The handlers below relay a message whose receiver has a net address. It has arrived, so
      // the address is cleared and they act on the server here.
      message.Receiver().SetNetAddress("");
      if (id == kQxGiveUpFocus) GiveUpServerFocus(message);
      else if (id == kQxWithdrawFocusRequests) WithdrawFocusRequests(message);
      else WithdrawApplicationFocusRequests(message);
      break;
    case kQxConnectServer: RemoteStart(message, lock); break;
    case kQxDisconnectServer:
      message.Receiver().SetNetAddress("");
      ReleaseServer(message);
      break;
    case kQxSocketAccepted:
      if (socket_event) return AcceptTcpBroker(message);
      break;
    case kQxSocketClosed:
      if (socket_event) {
        unsigned long socket = 0;
        try {
          message >> socket;
        } catch (CQxException&) {
          break;
        }
        // The index advances only past links that stay, since RemoveLink moves the next one into
        // the freed place.
        for (std::size_t i = 0; i < m_remote_brokers.size();) {
          auto* remote = dynamic_cast<CQxRemoteSender*>(m_remote_brokers[i].sender.get());
          if (remote && remote->GetSocket() == socket) RemoveLink(static_cast<long>(i));
          else ++i;
        }
      }
      break;
    case QXBROKERLINK_GREET_REQUEST: {
      CQxString name;
      try {
        message >> name;
      } catch (CQxException&) {
        break;
      }
      long link = FindRemoteBroker(name);
      if (link >= 0) {
        CQxMessage greeting = BrokerMessage(QXBROKERLINK_GREETING);
        greeting.Receiver().SetApplicationID(kQxBrokerId);
        SendToRemoteBroker(link, greeting);
      }
      break;
    }
    case QXBROKERLINK_GREETING: {  // tell the new link about every server here
      long link = FindRemoteBroker(message.Sender().GetNetAddress());
      if (link < 0) break;
      // The names are copied and the link is looked up anew for each of them: a failed send
      // removes the link, and RemoveLink also works on the server table that would otherwise be
      // walked here.
      std::vector<CQxString> names;
      for (const CQxSBServerStruct& s : m_servers) names.push_back(s.name);
      for (const CQxString& name : names) {
        link = FindRemoteBroker(message.Sender().GetNetAddress());
        if (link < 0) break;
        CQxMessage arrived = BrokerMessage(kQxNoticeServerArrived);
        arrived.Sender().SetServerID(name);
        arrived.Receiver().SetApplicationID(kQxBrokerId);
        arrived.Receiver().SetServerID(name);
        SendToRemoteBroker(link, arrived);
      }
      break;
    }
    case QXBROKERLINK_FOCUS_GRANTED: {
      // GrantToRemoteClient puts the broker's id in the receiver and the client's id in the body;
      // here the client's id goes back into the receiver.
      CQxString application_id;
      try {
        message >> application_id;
      } catch (CQxException&) {
        break;
      }
      message.Receiver().SetApplicationID(application_id);
      long application = FindApplication(application_id);
      if (application >= 0) {
        message.SetFunctionID(kQxFocusGranted);
        SendToApplication(application, message);
      } else {
        CQxMessage back(4000);
        back.SetSender(message.Receiver());
        back.SetReceiver(message.Sender());
        back.Receiver().SetApplicationID(kQxBrokerId);
        back.SetFunctionID(kQxFocusChangeRequired);
        long link = FindRemoteBroker(message.Sender().GetNetAddress());
        if (link >= 0) SendToRemoteBroker(link, back);
      }
      break;
    }
    case QXBROKERLINK_FOCUS_HELD_HERE: {
      // The id of the holder comes in the body, where ForwardFocusRefusal put it, because the
      // receiver's application id had to name the broker.
      CQxString holder_id;
      try {
        message >> holder_id;
      } catch (CQxException&) {
        break;
      }
      message.Receiver().SetApplicationID(holder_id);
      long application = FindApplication(holder_id);
      if (application < 0) {
        AnswerRemoteBroker(message, QXBROKERLINK_FOCUS_REFUSED);
        break;
      }
      // Saved before the sender's application id becomes the broker's. It then replaces the whole
      // body, so the holder reads from the message who wants the focus.
      CQxTelvanAddress requester = message.Sender();
      message.Clear();
      message << requester;
      message.Sender().SetApplicationID(kQxBrokerId);
      message.Receiver().SetObjectID(kQxServerFocus);
      message.SetFunctionID(kQxPleaseGiveUpFocus);
      SendToApplication(application, message);
      break;
    }
    case QXBROKERLINK_SERVER_UNKNOWN: ReplyToApplication(message, kQxServerUnknown); break;
    case QXBROKERLINK_CONNECTED:
      // Noted with the answering broker's address, which is how ReleaseRemoteUses finds the link
      // on which to give the server back.
      NoteRemoteUse(message.Sender(), message.Sender().GetNetAddress(), true);
      ReplyToApplication(message, kQxServerConnected);
      break;
    case QXBROKERLINK_FOCUS_REFUSED: ReplyToApplication(message, kQxRemoteUnreachable); break;
    case kQxRefuseFocus: RefuseFocusRequest(message); break;
    default: break;
  }
  return true;
}

// A server that is already here gains the client as a user and the peer is answered at once.
// Otherwise it is started from its stored command line, and only a failed start is answered from
// here.
void SystemBroker::RemoteStart(CQxMessage& message, Lock& lock) {
  const CQxString name = message.Sender().GetServerID();
  long server = FindServer(name);
  if (server >= 0) {
    CQxSBServerStruct& record = m_servers[static_cast<std::size_t>(server)];
    // Tested before the push_back, so kQxFirstUser goes out only on the step from no user to one.
    if (record.users.empty()) SendBrokerNotice(server, kQxFirstUser);
    // A client on another PC counts under its broker's address.
    record.users.push_back(UserKey(message.Sender()));
    AnswerRemoteBroker(message, QXBROKERLINK_CONNECTED);
    return;
  }
  unsigned long process_id = 0;
  if (!StartStoredServer(name, lock, &process_id)) AnswerRemoteBroker(message, QXBROKERLINK_SERVER_UNKNOWN);
}

void SystemBroker::RemoteFocusRequest(CQxMessage& message) {
  long index = FindServer(message.Sender().GetServerID());
  if (index < 0) {
    AnswerRemoteBroker(message, QXBROKERLINK_SERVER_UNKNOWN);
    return;
  }
  CQxSBServerStruct& server = m_servers[static_cast<std::size_t>(index)];
  // A request from another PC is refused during a change and does not join waiting_requests as a
  // local one does.
  if (server.change_flag) {
    AnswerRemoteBroker(message, QXBROKERLINK_FOCUS_REFUSED);
    return;
  }
  server.change_flag = 1;
  // The whole address is kept: its net address later leads CompleteFocusChange to
  // GrantToRemoteClient. It must be copied before the next line replaces the application id.
  server.pending_client = message.Sender();
  message.Sender().SetApplicationID(kQxBrokerId);
  AskHolderToGiveUp(server, message, CQxTelvanAddress(), message);
}

// CompleteFocusChange returns right after this call, so both paths here have to settle the holder
// and end the change themselves.
void SystemBroker::GrantToRemoteClient(long server_index, CQxMessage& message) {
  CQxSBServerStruct& server = m_servers[static_cast<std::size_t>(server_index)];
  long link = FindRemoteBroker(server.pending_client.GetNetAddress());
  // Without a link the client can't be told, so the server is left without holder instead of being
  // held by a client out of reach.
  if (link < 0) {
    server.focus_holder.SetApplicationID("");
    EndFocusChange(server);
    return;
  }
  message.SetFunctionID(QXBROKERLINK_FOCUS_GRANTED);
  // The client's id travels in the body because the receiver's application id has to name the
  // broker for the other side to handle the message.
  message << server.pending_client.GetApplicationID();
  message.Receiver().SetApplicationID(kQxBrokerId);
  SendToRemoteBroker(link, message);
  server.focus_holder = server.pending_client;
  EndFocusChange(server);
  message << server.focus_holder;
  message.SetFunctionID(kQxNoticeFocusChanged);
  SendToCopySubscribers(message);
}

// True means that a link to the holder's broker was found, and the change stays open for what
// comes back. False makes AskHolderToGiveUp clear the holder and ask the server itself.
bool SystemBroker::ForwardFocusRefusal(const CQxTelvanAddress& holder, CQxMessage& message) {
  long link = FindRemoteBroker(holder.GetNetAddress());
  if (link < 0) return false;
  message.SetReceiver(holder);
  message.Receiver().SetApplicationID(kQxBrokerId);
  message.Receiver().SetObjectID(kQxServerFocus);
  message.SetFunctionID(QXBROKERLINK_FOCUS_HELD_HERE);
  message << holder.GetApplicationID();
  SendToRemoteBroker(link, message);
  return true;
}

// Passes the message to the broker at the receiver's net address and drops it without a reply when
// there is no link. The callers return straight after, so the tables here keep their state apart
// from a link lost in sending.
void SystemBroker::SendToReceiversBroker(CQxMessage& message) {
  long link = FindRemoteBroker(message.Receiver().GetNetAddress());
  if (link >= 0) SendToRemoteBroker(link, message);
}
