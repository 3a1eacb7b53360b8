// SystemBroker: life cycle, tables, registration and the send helpers.
#include "broker/system_broker.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "broker/system_broker_lock.h"

namespace {

// Client ids beginning with "*" are the protocol's own addresses.
bool IsUsableClientId(const CQxString& id) { return !id.IsEmpty() && id[0] != '*'; }

}  // namespace

// The order of set-up matters: the table lock exists and m_running is true before the link
// listener and the registration receivers are made, because their callbacks can run on other
// threads before this constructor has finished. A handler that found m_running false would drop
// its message.
SystemBroker::SystemBroker(const BrokerSettings& settings, BrokerChannels* channels, SystemBrokerOptions options)
    : m_settings(settings), m_channels(channels), m_options(std::move(options)), m_log(m_options.log_path) {
  char name[16] = {};
  // On input size is the room in name, on success the length without the terminating zero. If the
  // call fails, m_computer_name stays empty.
  DWORD size = sizeof(name);
  if (GetComputerNameA(name, &size)) m_computer_name = CQxString(name, size);
  // The semaphore is created with nothing to take, and the Release makes it free for the first
  // Lock. Its maximum of 1 lets one handler at a time into the tables.
  m_table_lock = std::make_unique<CQxSemaphore>(m_options.table_semaphore, 0, 1);
  m_table_lock->Release();
  m_running = true;

  if (m_settings.use_tcpip) {
    m_own_address = m_channels->StartLinkListener(m_settings.tcpip_interface, &OnLinkMessage, this);
    // An empty address means that the listener did not start. Clearing the flag in the broker's
    // own copy of the settings also keeps the destructor from stopping a listener that never ran.
    if (m_own_address.IsEmpty()) {
      m_settings.use_tcpip = 0;
    } else {
      // A host that does not resolve adds no accepted address, but the loop below still tries to
      // connect to it.
      for (const CQxString& host : m_settings.tcpip_hosts) {
        CQxString address = m_channels->ResolveHost(host);
        if (!address.IsEmpty()) m_allowed_peers.push_back(address);
      }
      // The listener is already running, so a link message may be handled at the same time; the
      // lock keeps the table of links steady, and a host that is already in it is not connected
      // again.
      Lock lock(*this);
      for (const CQxString& host : m_settings.tcpip_hosts)
        if (FindRemoteBroker(host) < 0) ConnectTcpBroker(host);
    }
  }
  if (m_settings.use_netbios) {
    CQxDupLogFile note("", "", kQxLogStartNow);
    note.Log("Mediast: \"Use_Netbios\" is ignored; NetBIOS links do not exist on this platform");
    m_settings.use_netbios = 0;
  }
  CQxReceiverOptions bounded;
  bounded.max_connections = kBrokerRegisterConnectionsMax;
  bounded.idle_ms = kBrokerRegisterIdleMs;
  // A registration can arrive as soon as its receiver exists, so these two come last, when the
  // lock, the flag and the links are in place.
  m_app_register_receiver =
      m_channels->MakeReceiver(m_options.app_register_channel, &OnAppRegisterChannel, this, bounded);
  m_server_register_receiver =
      m_channels->MakeReceiver(m_options.server_register_channel, &OnServerRegisterChannel, this, bounded);
}

// Takes the broker down in an order that lets running handlers finish: flag off, goodbyes sent,
// channels deleted with the lock free, handlers waited for, and only then the log and the
// semaphores. The flag goes first so that a handler queuing for the lock finds the broker stopped
// when it gets in.
SystemBroker::~SystemBroker() {
  m_running = false;
  {
    CQxMessage bye = BrokerMessage(kQxBrokerEnds);
    // The inner block ends before any channel is deleted: deleting a receiver waits for its
    // callback, and that callback may be waiting for this lock.
    Lock lock(*this, kBrokerEndLockTimeoutMs);  // goes on without the lock when it times out
    SendToAllApplications(bye);
    SendToAllServers(bye);
  }
  // Handlers that still get the lock now see the broker stopped and leave the tables alone.
  for (CQxSBServerStruct& s : m_servers) Retire(std::move(s.sender), std::move(s.receiver), std::move(s.tag));
  for (CQxSBAppStruct& a : m_applications) Retire(std::move(a.sender), std::move(a.receiver), std::move(a.tag));
  // The list holds positions in m_applications, which mean nothing once those records are taken
  // apart.
  m_copy_subscribers.Clear();
  for (CQxRemoteBrokerStruct& r : m_remote_brokers) Retire(std::move(r.sender), nullptr, nullptr);
  // The swap empties m_retired first, so a registration handler that retires its sender while
  // these deletions wait adds to m_retired and not to the vector being cleared.
  std::vector<Retired> retired;
  retired.swap(m_retired);
  retired.clear();
  m_app_register_receiver.reset();
  m_server_register_receiver.reset();
  m_servers.clear();
  m_applications.clear();
  m_remote_brokers.clear();
  if (m_settings.use_tcpip) m_channels->StopLinkListener();
  // No channel is left to start a handler; those still inside see the broker stopped and leave.
  WaitForCalls();
  m_log.Stop();
  // The semaphore exists only if Stop ran. It is released after the channels and the listener are
  // closed, so whoever waits for it does not go on while this broker still holds them.
  if (m_stop_semaphore) {
    m_stop_semaphore->Release();
    m_stop_semaphore.reset();
  }
  m_table_lock.reset();
}

SystemBroker::Call::Call(SystemBroker& broker) : m_broker(broker) {
  std::lock_guard<std::mutex> lock(m_broker.m_calls_mutex);
  ++m_broker.m_calls;
}

// The notification is sent with the mutex held: the waiting destructor cannot return from its
// wait, and so cannot destroy the condition variable, before notify_all is done.
SystemBroker::Call::~Call() {
  std::lock_guard<std::mutex> lock(m_broker.m_calls_mutex);
  if (--m_broker.m_calls == 0) m_broker.m_calls_ended.notify_all();
}

// Returns at once when the count is already 0. There is no time limit, so a handler that does not
// return holds up the destructor.
void SystemBroker::WaitForCalls() {
  std::unique_lock<std::mutex> lock(m_calls_mutex);
  m_calls_ended.wait(lock, [this] { return m_calls == 0; });
}

void SystemBroker::StartDumping() {
  Lock lock(*this);
  // The log is started before the flag is set, because Log reads the flag without the table lock
  // and writes as soon as it is true.
  m_log.Start();
  m_dumping = true;
}

void SystemBroker::Log(const CQxMessage& message) const {
  if (m_dumping) m_log.Write(message);
}

// Only the function and the sender are filled in. Callers set the receiver, or leave it to the
// send helpers, and append the data.
CQxMessage SystemBroker::BrokerMessage(unsigned long function_id) const {
  CQxMessage m(4000);
  m.SetFunctionID(function_id);
  m.Sender().SetApplicationID(kQxBrokerId);
  return m;
}

// Only moves the pointers, so it can be called with the lock held. The record that gave them up
// keeps null pointers, and SendToClient returns false for a null sender. Any of the three may be
// null; a link to a remote broker has just a sender.
void SystemBroker::Retire(std::unique_ptr<CQxSenderBase> sender, std::unique_ptr<CQxReceiverBase> receiver,
                          std::unique_ptr<BrokerChannelTag> tag) {
  m_retired.push_back(Retired{std::move(tag), std::move(sender), std::move(receiver)});
}

// ---- receiver callbacks ----

unsigned long SystemBroker::OnAppRegisterChannel(void* context, CQxMessage* message) {
  // The callback owns the message it is given, hence the unique_ptr. Without a message there is
  // nothing to register.
  if (!message) return 1;
  std::unique_ptr<CQxMessage> owned(message);
  static_cast<SystemBroker*>(context)->OnApplicationRegister(*owned);
  return 1;
}

unsigned long SystemBroker::OnServerRegisterChannel(void* context, CQxMessage* message) {
  if (!message) return 1;
  std::unique_ptr<CQxMessage> owned(message);
  static_cast<SystemBroker*>(context)->OnServerRegister(*owned);
  return 1;
}

unsigned long SystemBroker::OnAppChannel(void* context, CQxMessage* message) {
  std::unique_ptr<CQxMessage> owned(message);
  auto* tag = static_cast<BrokerChannelTag*>(context);
  CQxString id = tag->id;  // the tag may go while the handler runs
  // A null message reports that the client closed its channel; OpenClientChannels asks for this
  // with report_close.
  if (!owned) tag->broker->OnApplicationChannelClosed(id);
  else tag->broker->OnApplicationMessage(id, *owned);
  return 1;
}

unsigned long SystemBroker::OnServerChannel(void* context, CQxMessage* message) {
  std::unique_ptr<CQxMessage> owned(message);
  auto* tag = static_cast<BrokerChannelTag*>(context);
  CQxString name = tag->id;
  if (!owned) tag->broker->OnServerChannelClosed(name);
  else tag->broker->OnServerMessage(name, *owned);
  return 1;
}

unsigned long SystemBroker::OnLinkMessage(void* context, CQxMessage* message) {
  std::unique_ptr<CQxMessage> owned(message);
  return static_cast<SystemBroker*>(context)->OnRemoteBrokerMessage(*owned) ? 1 : 0;
}

// ---- lookups ----

long SystemBroker::FindApplication(const CQxString& id) const {
  // The position holds only until a record is erased, which moves the later ones down. Code that
  // may have removed a record in between looks the id up again.
  for (std::size_t i = 0; i < m_applications.size(); ++i)
    if (m_applications[i].id == id) return static_cast<long>(i);
  return -1;
}

long SystemBroker::FindServer(const CQxString& name) const {
  for (std::size_t i = 0; i < m_servers.size(); ++i)
    if (m_servers[i].name == name) return static_cast<long>(i);
  return -1;
}

long SystemBroker::FindCopySubscriber(const CQxString& id) const {
  // The result is a position in the subscriber list, not in m_applications. With applications A,
  // B, C and subscribers 2, 0, the id C is application 2 and the result is 0.
  long application = FindApplication(id);
  if (application < 0) return -1;
  for (unsigned long i = 0; i < m_copy_subscribers.Length(); ++i)
    if (m_copy_subscribers[static_cast<long>(i)] == static_cast<unsigned long>(application)) return static_cast<long>(i);
  return -1;
}

// Compares the recorded name exactly, so a host name does not find a link that was recorded under
// its peer address.
long SystemBroker::FindRemoteBroker(const CQxString& name) const {
  for (std::size_t i = 0; i < m_remote_brokers.size(); ++i)
    if (m_remote_brokers[i].name == name) return static_cast<long>(i);
  return -1;
}

// ---- send helpers ----

bool SystemBroker::SendToClient(CQxSenderBase* sender, const CQxMessage& message) {
  // Logged before the send, so the log also holds messages that did not get through.
  Log(message);
  // The callers hold the table lock, so the time-out also bounds how long one slow client can hold
  // up the others.
  return sender && sender->Send(message, m_options.send_timeout_ms) == QXCOMM_OK;
}

bool SystemBroker::SendToApplication(long index, const CQxMessage& message) {
  // A failed send is dropped; the watchdog finds applications that are gone.
  return SendToClient(m_applications[static_cast<std::size_t>(index)].sender.get(), message);
}

// Rewrites the receiver's object and application id in the caller's message and leaves its server
// id alone; the notices about servers arriving and leaving carry their server there.
void SystemBroker::SendToAllApplications(CQxMessage& message) {
  message.Receiver().SetObjectID(kQxAllObjects);
  for (std::size_t i = 0; i < m_applications.size(); ++i) {
    message.Receiver().SetApplicationID(m_applications[i].id);
    SendToApplication(static_cast<long>(i), message);
  }
}

void SystemBroker::SendToCopySubscribers(CQxMessage& message) {
  message.Receiver().SetObjectID(kQxCopyMessage);
  for (unsigned long i = 0; i < m_copy_subscribers.Length(); ++i) {
    // Each entry is used as an index without a check, so UnregisterApplication must keep the list
    // in step with m_applications.
    long index = static_cast<long>(m_copy_subscribers[static_cast<long>(i)]);
    message.Receiver().SetApplicationID(m_applications[static_cast<std::size_t>(index)].id);
    SendToApplication(index, message);
  }
}

void SystemBroker::SendToAllServers(const CQxMessage& message) {
  for (CQxSBServerStruct& s : m_servers) SendToClient(s.sender.get(), message);
}

void SystemBroker::ReplyToApplication(const CQxMessage& message, unsigned long function_id) {
  CQxMessage reply = BrokerMessage(function_id);
  // The reply goes back to the address the message names as its sender, and is dropped if that
  // application is no longer registered.
  reply.SetReceiver(message.Sender());
  long index = FindApplication(reply.Receiver().GetApplicationID());
  if (index >= 0) SendToApplication(index, reply);
}

void SystemBroker::ReplyToServer(const CQxMessage& message) {
  CQxMessage reply = BrokerMessage(kQxReceiverUnknown);
  reply.Receiver().SetObjectID(message.Sender().GetObjectID());
  // The server is found by the sender's server id, not its application id as in
  // ReplyToApplication.
  long index = FindServer(message.Sender().GetServerID());
  if (index >= 0) SendToClient(m_servers[static_cast<std::size_t>(index)].sender.get(), reply);
}

void SystemBroker::SendBrokerNotice(long server_index, unsigned long function_id) {
  SendToClient(m_servers[static_cast<std::size_t>(server_index)].sender.get(), BrokerMessage(function_id));
}

// ---- registration ----

std::unique_ptr<CQxSenderBase> SystemBroker::OpenClientSender(const CQxString& id) {
  // This is the channel from the broker to the client. OpenClientChannels swaps the two names for
  // the opposite direction.
  std::unique_ptr<CQxSenderBase> sender = m_channels->MakeSender(QXCreateCommChannelName(kQxBrokerId, id));
  // Past the bound an open tries once: the result is not used, and a send connects by itself.
  bool wait = m_waiting_opens.fetch_add(1) < kBrokerWaitingOpensMax;
  // fetch_add gives the count before this open: with a bound of 4, the callers that see 0 to 3
  // wait, and one that sees 4 passes a time-out of 0.
  sender->OpenConnection(wait ? m_options.open_timeout_ms : 0);
  m_waiting_opens.fetch_sub(1);
  return sender;
}

template <class Record>
bool SystemBroker::OpenClientChannels(Record& record, const CQxString& id, QxReceiveCallback callback,
                                      std::unique_ptr<CQxSenderBase> sender) {
  // The tag has its own allocation, so the address given to the receiver stays valid when the
  // record is moved into its table and when that table grows.
  record.tag = std::make_unique<BrokerChannelTag>(BrokerChannelTag{this, id});
  CQxReceiverOptions options;
  options.report_close = true;
  // The receiver may call back before the record is in its table. The caller holds the table lock,
  // so that handler waits until the registration is complete.
  record.receiver =
      m_channels->MakeReceiver(QXCreateCommChannelName(id, kQxBrokerId), callback, record.tag.get(), options);
  if (!record.receiver->IsAlive()) {
    Retire(std::move(sender), std::move(record.receiver), std::move(record.tag));  // the id's channel is taken
    return false;
  }
  record.sender = std::move(sender);
  return true;
}

template <class Record>
void SystemBroker::KeepNewerSender(Record& record, std::unique_ptr<CQxSenderBase> sender, unsigned long long order) {
  // If the record keeps the sender of registration 8 and the handler of 7 finishes later, 7 is
  // retired. If 9 then comes with an open connection, the swap puts it in the record and leaves
  // the one of 8 in sender, so the Retire below takes the loser in either case. A 9 that did not
  // connect changes nothing.
  if (order > record.sender_order && sender->IsConnected()) {
    std::swap(record.sender, sender);
    record.sender_order = order;
  }
  Retire(std::move(sender), nullptr, nullptr);
}

// Works in two stages: the message is read and the sender opened without the table lock, then the
// tables are checked and changed under it. What was true before the open may have changed by then,
// so the running flag is tested again.
void SystemBroker::OnApplicationRegister(CQxMessage& message) {
  Call call(*this);
  Log(message);
  // The number is taken before the open, which can last until its time-out; handlers may finish in
  // another order than their registrations arrived.
  const unsigned long long order = ++m_registrations_arrived;
  if (!m_running) return;
  // The registration channel is shared by all clients, so here the id comes from the message;
  // later messages get it from the private channel's tag.
  CQxString id = message.Sender().GetApplicationID();
  if (!IsUsableClientId(id)) return;
  CQxString text;
  try {
    message >> text;
  } catch (CQxException&) {
    return;  // a registration without its text is malformed
  }
  std::unique_ptr<CQxSenderBase> sender = OpenClientSender(id);
  Lock lock(*this);
  if (!m_running) {
    // The sender is retired and not simply dropped, so that it is deleted after the lock is
    // released.
    Retire(std::move(sender), nullptr, nullptr);
    return;
  }
  // A repeated registration can replace the sender only. The text, the registration time and the
  // receiver stay those of the first.
  if (long known = FindApplication(id); known >= 0) {
    KeepNewerSender(m_applications[static_cast<std::size_t>(known)], std::move(sender), order);
    return;
  }
  CQxSBAppStruct record;
  record.id = id;
  record.registration_text = text;
  record.registered_ms = GetTickCount64();
  record.sender_order = order;
  if (!OpenClientChannels(record, id, &OnAppChannel, std::move(sender))) return;
  m_applications.push_back(std::move(record));
  DropUnopenedRegistrations();
  // The clean-up just before may have removed this very record, for instance when channel_wait_ms
  // is 0, and removing the last application stops the broker.
  if (!m_running || FindApplication(id) < 0) return;

  CQxMessage arrived = BrokerMessage(kQxNoticeApplicationArrived);
  arrived << id << text;
  SendToCopySubscribers(arrived);
}

// Follows the same two stages as OnApplicationRegister, but a server sends its name as the
// application id, brings no text, and is announced to every application and to the linked brokers,
// not to the copy subscribers.
void SystemBroker::OnServerRegister(CQxMessage& message) {
  Call call(*this);
  Log(message);
  const unsigned long long order = ++m_registrations_arrived;
  if (!m_running) return;
  CQxString name = message.Sender().GetApplicationID();
  if (!IsUsableClientId(name)) return;
  std::unique_ptr<CQxSenderBase> sender = OpenClientSender(name);
  Lock lock(*this);
  if (!m_running) {
    Retire(std::move(sender), nullptr, nullptr);
    return;
  }
  if (long known = FindServer(name); known >= 0) {
    KeepNewerSender(m_servers[static_cast<std::size_t>(known)], std::move(sender), order);
    return;
  }
  CQxSBServerStruct record;
  record.name = name;
  record.registered_ms = GetTickCount64();
  record.sender_order = order;
  if (!OpenClientChannels(record, name, &OnServerChannel, std::move(sender))) return;
  m_servers.push_back(std::move(record));
  DropUnopenedRegistrations();
  if (!m_running || FindServer(name) < 0) return;

  CQxMessage arrived = BrokerMessage(kQxNoticeServerArrived);
  // The notice names the server id given in the message, or the registered name when there is
  // none. The table knows the server by its name in both cases.
  arrived.Receiver().SetServerID(message.Sender().GetServerID().IsEmpty() ? name : message.Sender().GetServerID());
  SendToAllApplications(arrived);
  SendToAllRemoteBrokers(arrived);
}

// Removes every trace of an application while its record still exists, then erases the record, and
// only then tells the copy subscribers and serves waiting focus requests. An unknown id does
// nothing, so a second call for the same client is harmless.
void SystemBroker::UnregisterApplication(const CQxString& id) {
  long index = FindApplication(id);
  if (index < 0) return;
  ReleaseRemoteUses(m_applications[static_cast<std::size_t>(index)]);
  const CQxSBAppStruct& leaving = m_applications[static_cast<std::size_t>(index)];
  CQxMessage left = BrokerMessage(kQxNoticeApplicationLeft);
  left << id << leaving.registration_text;
  // Servers are remembered by name and served after the record is gone, so the next focus change
  // starts from tables without this client. Each name is looked up again, and one no longer
  // registered is skipped.
  std::vector<CQxString> to_serve;
  for (std::size_t s = 0; s < m_servers.size(); ++s) {
    CQxSBServerStruct& server = m_servers[s];
    // A server that kept something for the client (devices, jobs) learns that it is gone before it
    // may hear that its last user left.
    bool user = std::find(server.users.begin(), server.users.end(), id) != server.users.end();
    bool addressed = std::find(leaving.addressed_servers.begin(), leaving.addressed_servers.end(), server.name) !=
                     leaving.addressed_servers.end();
    if (user || addressed) SendToClient(server.sender.get(), left);
    auto& waiting = server.waiting_requests;
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [&](const CQxTelvanAddress& a) { return a.GetApplicationID() == id; }),
                  waiting.end());
    // An empty net address marks a client on this PC. A holder on another PC may have the same
    // application id and must keep the focus.
    bool holder_left = server.focus_holder.GetApplicationID() == id && server.focus_holder.GetNetAddress().IsEmpty();
    if (holder_left) server.focus_holder.SetApplicationID("");
    if (server.change_flag) {
      if (server.pending_client.GetApplicationID() == id && server.pending_client.GetNetAddress().IsEmpty()) {
        // The client the change was for is gone. A server already asked answers for this change, which
        // then grants nobody and serves the next request; else the change ends here.
        server.pending_client = CQxTelvanAddress();
        if (!server.server_asked) {
          EndFocusChange(server);
          to_serve.push_back(server.name);
        }
      } else if (holder_left) {
        // The holder was asked to give up and is gone: let the server allow the change.
        AskServerToAllow(server);
      }
    }
    // A client that connected three times has three entries and needs three releases. The loop
    // ends only if each ReleaseUser call takes an entry away.
    while (std::find(server.users.begin(), server.users.end(), id) != server.users.end())
      ReleaseUser(static_cast<long>(s), id);
  }
  // Must come before the erase, since FindCopySubscriber first looks the id up among the
  // applications.
  long subscriber = FindCopySubscriber(id);
  if (subscriber >= 0) m_copy_subscribers.Delete(static_cast<unsigned long>(subscriber));

  CQxSBAppStruct& record = m_applications[static_cast<std::size_t>(index)];
  Retire(std::move(record.sender), std::move(record.receiver), std::move(record.tag));
  m_applications.erase(m_applications.begin() + index);
  // Erasing moves every later application down by one, and the subscriber positions must follow.
  // With application 1 erased, the positions 0 and 3 become 0 and 2.
  for (unsigned long i = 0; i < m_copy_subscribers.Length(); ++i) {
    unsigned long& at = m_copy_subscribers[static_cast<long>(i)];
    if (at > static_cast<unsigned long>(index)) --at;
  }
  SendToCopySubscribers(left);
  for (const CQxString& name : to_serve) {
    long s = FindServer(name);
    if (s >= 0) ServeWaitingRequest(s);
  }
  // Tested only when an application leaves, so a broker that no application has joined yet keeps
  // running.
  if (m_applications.empty()) Stop();
}

template <class Record>
std::vector<CQxString> SystemBroker::UnopenedToDrop(const std::vector<Record>& records, unsigned long long now) const {
  std::vector<std::pair<CQxString, bool>> unopened;  // oldest first, with whether its wait is over
  for (const Record& r : records) {
    // A channel that was opened and has closed since is not counted here; its close is reported
    // through the callback and handled there.
    if (r.receiver->IsConnected() || r.receiver->WasClosed()) continue;
    unopened.emplace_back(r.tag->id, now - r.registered_ms >= m_options.channel_wait_ms);
  }
  // With a maximum of 16 and 18 unopened registrations, the excess is 2: the first two go even if
  // their wait is not over, the others only when channel_wait_ms has passed.
  std::size_t excess = unopened.size() > kBrokerUnopenedRegistrationsMax
                           ? unopened.size() - kBrokerUnopenedRegistrationsMax
                           : 0;
  std::vector<CQxString> drop;
  for (std::size_t i = 0; i < unopened.size(); ++i)
    if (i < excess || unopened[i].second) drop.push_back(unopened[i].first);
  return drop;
}

void SystemBroker::DropUnopenedRegistrations() {
  const unsigned long long now = GetTickCount64();
  // UnopenedToDrop returns copies of the ids, so the removals can erase records without disturbing
  // a scan of the same table.
  for (const CQxString& name : UnopenedToDrop(m_servers, now)) RemoveServer(name);
  for (const CQxString& id : UnopenedToDrop(m_applications, now)) {
    // Removing the last application stops the broker, and nothing more should be removed after
    // that.
    if (!m_running) return;
    UnregisterApplication(id);
  }
}

// The server's users, waiting requests and focus state go with its record; applications and linked
// brokers learn of it from the notice. Unlike the last application, the last server leaving does
// not stop the broker.
void SystemBroker::RemoveServer(const CQxString& name) {
  long index = FindServer(name);
  if (index < 0) return;
  CQxSBServerStruct& record = m_servers[static_cast<std::size_t>(index)];
  Retire(std::move(record.sender), std::move(record.receiver), std::move(record.tag));
  m_servers.erase(m_servers.begin() + index);
  CQxMessage left = BrokerMessage(kQxNoticeServerLeft);
  left.Receiver().SetServerID(name);
  SendToAllApplications(left);
  SendToAllRemoteBrokers(left);
}

void SystemBroker::Stop() {
  if (!m_running) return;
  // Created before the flag is cleared and kept until the destructor releases it, so the name
  // exists for the whole time the broker is stopping.
  m_stop_semaphore = std::make_unique<CQxSemaphore>(m_options.stop_semaphore, 0, 1);
  m_running = false;
  // Runs inside a handler that holds the table lock. It must not call a method that takes the
  // lock, nor destroy the broker on this thread, because the destructor waits for this handler to
  // leave.
  if (m_options.on_stop) m_options.on_stop();
}

// ---- views ----

std::vector<CQxString> SystemBroker::ApplicationIds() {
  // The views return copies made under the lock, which may be out of date as soon as the caller
  // has them.
  Lock lock(*this);
  std::vector<CQxString> ids;
  for (const CQxSBAppStruct& a : m_applications) ids.push_back(a.id);
  return ids;
}

std::vector<CQxString> SystemBroker::ServerNames() {
  Lock lock(*this);
  std::vector<CQxString> names;
  for (const CQxSBServerStruct& s : m_servers) names.push_back(s.name);
  return names;
}

std::vector<CQxString> SystemBroker::CopySubscriberIds() {
  Lock lock(*this);
  std::vector<CQxString> ids;
  for (unsigned long i = 0; i < m_copy_subscribers.Length(); ++i)
    ids.push_back(m_applications[m_copy_subscribers[static_cast<long>(i)]].id);
  return ids;
}

std::vector<CQxString> SystemBroker::RemoteBrokerNames() {
  Lock lock(*this);
  std::vector<CQxString> names;
  for (const CQxRemoteBrokerStruct& r : m_remote_brokers) names.push_back(r.name);
  return names;
}

bool SystemBroker::IsPingPending(const CQxString& application_id) {
  Lock lock(*this);
  long index = FindApplication(application_id);
  // False also for an application that is not registered.
  return index >= 0 && m_applications[static_cast<std::size_t>(index)].ping_pending != 0;
}

bool SystemBroker::GetFocusState(const CQxString& server, CQxTelvanAddress* holder, unsigned long* change_flag,
                                 std::vector<CQxTelvanAddress>* waiting, unsigned long* use_count) {
  Lock lock(*this);
  long index = FindServer(server);
  if (index < 0) return false;
  const CQxSBServerStruct& s = m_servers[static_cast<std::size_t>(index)];
  // Null pointers are skipped, and the values asked for belong together because they are copied
  // under one lock. For an unknown server nothing is written.
  if (holder) *holder = s.focus_holder;
  if (change_flag) *change_flag = s.change_flag;
  if (waiting) *waiting = s.waiting_requests;
  if (use_count) *use_count = static_cast<unsigned long>(s.users.size());
  return true;
}
