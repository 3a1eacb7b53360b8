// SystemBroker: server focus. One client at a time holds a server's focus; a change asks the holder
// to give it up, asks the server to allow it and grants it when the server confirms. Requests that
// arrive during a change wait and are served in arrival order (after a grant or a refusal): served
// newest first, a busy server's oldest requests waited while later ones went ahead. Only the holder
// may give the focus up, hand it over or refuse a request for it.
#include <algorithm>

#include "broker/system_broker.h"
#include "broker/system_broker_lock.h"

// An empty application id in focus_holder means that nobody holds the focus; it then matches no
// sender, not even one whose own id is empty.
bool SystemBroker::IsHolder(const CQxSBServerStruct& server, const CQxTelvanAddress& sender) const {
  const CQxTelvanAddress& holder = server.focus_holder;
  return !holder.GetApplicationID().IsEmpty() && holder.IsSameClient(sender);
}

// Asks the server once per change: when the holder gives up a second time during the same change,
// server_asked stops the repeat. A message passed in goes out as it stands, so the caller must
// have set its function id.
void SystemBroker::AskServerToAllow(CQxSBServerStruct& server, const CQxMessage* message) {
  if (server.server_asked) return;
  server.server_asked = true;
  if (message) SendToClient(server.sender.get(), *message);
  else SendToClient(server.sender.get(), BrokerMessage(kQxFocusChangeRequired));
}

// A change is under way while change_flag is set. Clearing server_asked with it lets the next
// change ask the server again.
void SystemBroker::EndFocusChange(CQxSBServerStruct& server) {
  server.change_flag = 0;
  server.server_asked = false;
}

// A net address in the receiver means a server on another PC, and the request goes to the broker
// there. For a server here the request either waits, when a change is under way, or opens a change
// with the requester as pending client.
void SystemBroker::RequestServerFocus(CQxMessage& message) {
  if (!message.Receiver().GetNetAddress().IsEmpty()) {
    long link = FindRemoteBroker(message.Receiver().GetNetAddress());
    if (link >= 0) {
      message.Receiver().SetApplicationID(kQxBrokerId);
      SendToRemoteBroker(link, message);
    } else {
      ReplyToApplication(message, kQxRemoteUnreachable);
    }
    return;
  }
  long index = FindServer(message.Sender().GetServerID());
  if (index < 0) {
    ReplyToApplication(message, kQxServerUnknown);
    return;
  }
  CQxSBServerStruct& server = m_servers[static_cast<std::size_t>(index)];
  const CQxTelvanAddress requester = message.Sender();
  if (server.change_flag) {
    auto& waiting = server.waiting_requests;
    // A requester waits once however often it asks: with A and B waiting, another request from A
    // changes nothing and A keeps its place in front.
    if (std::find(waiting.begin(), waiting.end(), requester) == waiting.end()) waiting.push_back(requester);
    return;
  }
  // An unknown requester is dropped before change_flag is set, so it opens no change.
  if (FindApplication(requester.GetApplicationID()) < 0) return;
  CQxMessage ask = BrokerMessage(kQxPleaseGiveUpFocus);
  server.change_flag = 1;
  server.pending_client = requester;
  AskHolderToGiveUp(server, ask, requester, message);
}

// The caller must have set change_flag and pending_client. A registered holder on this PC is asked
// with next in the body, and the server's turn comes when that holder gives up. For a holder on
// another PC, refusal is turned into a question to its broker. With no holder, or one that can't
// be reached, the server is asked at once. No path uses both ask and refusal, so they may be the
// same message, as in RemoteFocusRequest.
void SystemBroker::AskHolderToGiveUp(CQxSBServerStruct& server, CQxMessage& ask, const CQxTelvanAddress& next,
                                     CQxMessage& refusal) {
  const CQxTelvanAddress holder = server.focus_holder;
  if (!holder.GetApplicationID().IsEmpty() && holder.GetNetAddress().IsEmpty()) {
    long application = FindApplication(holder.GetApplicationID());
    if (application >= 0) {
      ask.SetReceiver(holder);
      ask.Receiver().SetObjectID(kQxServerFocus);
      ask.SetFunctionID(kQxPleaseGiveUpFocus);
      ask << next;
      SendToApplication(application, ask);
      return;
    }
    server.focus_holder.SetApplicationID("");
  } else if (!holder.GetApplicationID().IsEmpty()) {
    if (ForwardFocusRefusal(holder, refusal)) return;
    server.focus_holder.SetApplicationID("");
  }
  AskServerToAllow(server);
}

// The body names the client that is to get the focus; the sender is the holder, or anyone while
// the server has no holder. During a change the message is dropped, not queued as a request would
// be.
void SystemBroker::HandOverServerFocus(CQxMessage& message) {
  long index = FindServer(message.Sender().GetServerID());
  if (index < 0) {
    ReplyToApplication(message, kQxServerUnknown);
    return;
  }
  CQxSBServerStruct& server = m_servers[static_cast<std::size_t>(index)];
  if (server.change_flag) return;
  bool has_holder = !server.focus_holder.GetApplicationID().IsEmpty();
  if (has_holder && !IsHolder(server, message.Sender())) return;
  CQxTelvanAddress next;
  try {
    message >> next;
  } catch (CQxException&) {
    return;
  }
  if (FindApplication(next.GetApplicationID()) < 0) {
    ReplyToApplication(message, kQxReceiverUnknown);
    return;
  }
  message.Sender().SetApplicationID(kQxBrokerId);
  server.change_flag = 1;
  server.pending_client = next;
  const CQxTelvanAddress holder = server.focus_holder;
  // -1 stands for all cases in which no holder can be asked: none exists, it is on another PC, or
  // it is no longer registered.
  long application = has_holder && holder.GetNetAddress().IsEmpty() ? FindApplication(holder.GetApplicationID()) : -1;
  if (application >= 0) {
    message.SetReceiver(holder);
    message.Receiver().SetObjectID(kQxServerFocus);
    message.SetFunctionID(kQxPleaseGiveUpFocus);
    message << next;
    SendToApplication(application, message);
    return;
  }
  // No holder, or one on another PC that no broker message reaches here: the server decides.
  if (has_holder) server.focus_holder.SetApplicationID("");
  message.SetFunctionID(kQxFocusChangeRequired);
  AskServerToAllow(server, &message);
}

// Opens no change: change_flag and pending_client stay as they are, and the question is only
// passed on to the server or to the target's broker.
void SystemBroker::AskFocusChange(CQxMessage& message) {
  CQxTelvanAddress target;
  try {
    message >> target;
  } catch (CQxException&) {
    return;
  }
  // The copy keeps the asking client's address for the error reply, because message gets the
  // broker's id as its sender on the next line.
  const CQxMessage request = message;
  message.Sender().SetApplicationID(kQxBrokerId);
  if (!target.GetNetAddress().IsEmpty()) {
    long link = FindRemoteBroker(target.GetNetAddress());
    if (link >= 0) SendToRemoteBroker(link, message);
    return;
  }
  long index = FindServer(request.Sender().GetServerID());
  if (index < 0) {
    ReplyToApplication(request, kQxServerUnknown);
    return;
  }
  message.SetFunctionID(kQxFocusChangeRequired);
  SendToClient(m_servers[static_cast<std::size_t>(index)].sender.get(), message);
}

// Handles both the holder's answer to kQxPleaseGiveUpFocus, where a change is under way and its
// pending client must stay, and a holder that gives up unasked, for which a change is opened here.
// In both cases the server is asked next, and its answer ends the change in CompleteFocusChange.
void SystemBroker::GiveUpServerFocus(CQxMessage& message) {
  if (!message.Receiver().GetNetAddress().IsEmpty()) {
    SendToReceiversBroker(message);
    return;
  }
  long index = FindServer(message.Sender().GetServerID());
  if (index < 0) return;
  CQxSBServerStruct& server = m_servers[static_cast<std::size_t>(index)];
  if (!IsHolder(server, message.Sender())) return;
  if (!server.change_flag) {
    server.change_flag = 1;
    // With an empty pending client, CompleteFocusChange has no application to grant to and leaves
    // the server without holder. The net address must go too: one left from an earlier change
    // would lead the completion into GrantToRemoteClient.
    server.pending_client.SetApplicationID("");
    server.pending_client.SetNetAddress("");
    server.focus_holder.SetApplicationID("");
  }
  AskServerToAllow(server);
}

// Removes only the entries equal to the sender's whole address, whereas
// WithdrawApplicationFocusRequests removes all that belong to the same client. A change already
// under way goes on.
void SystemBroker::WithdrawFocusRequests(CQxMessage& message) {
  if (!message.Receiver().GetNetAddress().IsEmpty()) {
    SendToReceiversBroker(message);
    return;
  }
  long index = FindServer(message.Sender().GetServerID());
  if (index < 0) return;
  auto& waiting = m_servers[static_cast<std::size_t>(index)].waiting_requests;
  waiting.erase(std::remove(waiting.begin(), waiting.end(), message.Sender()), waiting.end());
}

void SystemBroker::WithdrawApplicationFocusRequests(CQxMessage& message) {
  if (!message.Receiver().GetNetAddress().IsEmpty()) {
    SendToReceiversBroker(message);
    return;
  }
  long index = FindServer(message.Sender().GetServerID());
  if (index >= 0) {
    auto& waiting = m_servers[static_cast<std::size_t>(index)].waiting_requests;
    const CQxTelvanAddress& from = message.Sender();
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [&](const CQxTelvanAddress& a) { return a.IsSameClient(from); }),
                  waiting.end());
  }
  // The receiver's net address is empty by now, so this acts on the server here. IsHolder turns
  // away a client without the focus, so only the holder's withdrawal starts a change.
  GiveUpServerFocus(message);
}

void SystemBroker::RefuseFocusRequest(CQxMessage& message) {
  CQxTelvanAddress requester;
  try {
    message >> requester;
  } catch (CQxException&) {
    return;
  }
  long index = FindServer(message.Sender().GetServerID());
  if (index < 0 || !IsHolder(m_servers[static_cast<std::size_t>(index)], message.Sender())) return;
  // The change must end before ServeWaitingRequest, which does nothing while change_flag is set.
  // focus_holder stays as it is, since the refusing client keeps the focus.
  EndFocusChange(m_servers[static_cast<std::size_t>(index)]);
  // The reply goes back to the message's sender, so the requester takes that place. The holder
  // check above needed the sender as it came and has to stay ahead of this.
  message.SetSender(requester);
  if (!requester.GetNetAddress().IsEmpty()) {
    long link = FindRemoteBroker(requester.GetNetAddress());
    if (link >= 0) {
      message.Receiver().SetApplicationID(kQxBrokerId);
      message.SetFunctionID(kQxFocusRefused);
      SendToRemoteBroker(link, message);
    }
  } else if (!requester.GetApplicationID().IsEmpty()) {
    ReplyToApplication(message, kQxFocusRefused);
  }
  // The requests that waited behind the refused one are asked of the holder in turn.
  ServeWaitingRequest(index);
}

// Runs on the server's answer to AskServerToAllow. The sender's server id finds the record, and
// pending_client tells who gets the focus and whether the grant has to cross to another PC.
void SystemBroker::CompleteFocusChange(CQxMessage& message) {
  long index = FindServer(message.Sender().GetServerID());
  if (index < 0) return;
  CQxSBServerStruct& server = m_servers[static_cast<std::size_t>(index)];
  message.Sender().SetApplicationID(kQxBrokerId);
  message.SetReceiver(server.pending_client);
  if (!server.pending_client.GetNetAddress().IsEmpty()) {
    GrantToRemoteClient(index, message);
    return;
  }
  long application = FindApplication(server.pending_client.GetApplicationID());
  message.SetFunctionID(kQxFocusGranted);
  // An answer without a change under way (one cancelled because its client left) grants nothing
  // and leaves the server without holder.
  bool granted = server.change_flag && application >= 0 && SendToApplication(application, message);
  // The holder is recorded only when the grant was sent. After a failed send the server is free,
  // and the next waiting request goes straight to it instead of to a holder that never learned of
  // its focus.
  if (granted) server.focus_holder = server.pending_client;
  else server.focus_holder.SetApplicationID("");
  EndFocusChange(server);
  if (granted) {
    // The grant message is used again as the notice, with the new holder's address appended to its
    // body.
    message << server.focus_holder;
    message.SetFunctionID(kQxNoticeFocusChanged);
    SendToCopySubscribers(message);
  }
  ServeWaitingRequest(index);
}

// Replays the oldest waiting request as if it had just come in. With A and B waiting, A becomes
// the pending client and B moves to the front, to be served when A's change has ended.
void SystemBroker::ServeWaitingRequest(long server_index) {
  CQxSBServerStruct& server = m_servers[static_cast<std::size_t>(server_index)];
  if (server.change_flag || server.waiting_requests.empty()) return;
  CQxMessage request(0);
  request.SetFunctionID(kQxRequestFocus);
  request.SetSender(server.waiting_requests.front());
  // The name of this record makes FindServer in RequestServerFocus come back to the same server,
  // whatever the stored address holds.
  request.Sender().SetServerID(server.name);
  server.waiting_requests.erase(server.waiting_requests.begin());
  RequestServerFocus(request);
}
