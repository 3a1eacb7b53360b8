// SystemBroker: the broker's one object. It keeps the tables of registered servers, applications,
// copy subscribers and links to remote brokers; registers clients and gives each a private channel
// pair; routes messages between them, to remote brokers and to itself; serialises server focus;
// starts servers on demand; and runs the watchdog. Every handler takes the table lock (the named
// semaphore "Zorare Zedide Semaphore") and does nothing once the broker has stopped running.
//
// Who sent a message is taken from the channel it came in on, never from the message: a client can
// act only as itself. Channel objects that a handler removes are deleted after the lock is released,
// since deleting a receiver waits for its callback, which may be waiting for the lock.
//
// A handler can outlive the channel it came in on: one whose channel another handler deleted (that
// deletion runs after the lock is free), one that deleted its own channel, one waiting for a server's
// start with the lock free. The destructor therefore waits until no handler is inside the broker
// before it lets go of the lock and the tables.
#ifndef BROKER_SYSTEM_BROKER_H
#define BROKER_SYSTEM_BROKER_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "broker/broker_channels.h"
#include "broker/broker_message_log.h"
#include "broker/broker_settings.h"
#include "containers/scalar_value_list.h"
#include "protocols/broker_protocol.h"

inline constexpr const char* kBrokerTableSemaphore = "Zorare Zedide Semaphore";
inline constexpr const char* kBrokerStopSemaphore = "Broker's stop semaphore";
inline constexpr unsigned long kBrokerStartTimeoutMs = 10000;
inline constexpr unsigned long kBrokerEndLockTimeoutMs = 10000;
inline constexpr unsigned kBrokerWaitingOpensMax = 4;
// A client opens its channel to the broker right after it registers. Registrations whose channel has
// not been opened are held at most this long and at most this many at once (the oldest goes first):
// each holds a receiver thread and its pipe, and a local program could otherwise register without end.
inline constexpr unsigned long kBrokerChannelWaitMs = 10000;
inline constexpr std::size_t kBrokerUnopenedRegistrationsMax = 16;
// Any program of the PC may connect to the registration channels, where a client connects, sends one
// registration and closes: connections beyond this many close the oldest, and one that brings nothing
// for this long is closed, so idle connections cannot take a thread each without end.
inline constexpr unsigned kBrokerRegisterConnectionsMax = 64;
inline constexpr unsigned long kBrokerRegisterIdleMs = 5000;

struct SystemBrokerOptions {
  CQxString app_register_channel = kQxAppRegisterChannel;
  CQxString server_register_channel = kQxServerRegisterChannel;
  CQxString table_semaphore = kBrokerTableSemaphore;
  CQxString stop_semaphore = kBrokerStopSemaphore;
  CQxString log_path = kBrokerLogPath;
  unsigned long open_timeout_ms = kQxBrokerOpenTimeoutMs;
  unsigned long send_timeout_ms = kQxBrokerSendTimeoutMs;
  unsigned long channel_wait_ms = kBrokerChannelWaitMs;
  // Called (once) when the last application has left and the broker stops.
  std::function<void()> on_stop;
};

class SystemBroker;

// What a client channel's callback needs to know: its broker and whose channel it is.
struct BrokerChannelTag {
  SystemBroker* broker;
  CQxString id;
};

struct CQxSBServerStruct {
  CQxString name;
  CQxTelvanAddress focus_holder;    // empty application id: nobody holds the focus
  CQxTelvanAddress pending_client;  // for whom a change is under way
  std::vector<CQxTelvanAddress> waiting_requests;  // oldest first
  unsigned long change_flag = 0;
  // The server was sent 10 for the change under way and has not answered 9 yet. A server answers each
  // 10 with one 9, so a change asks it once: a second 10 would grant a later change unasked.
  bool server_asked = false;
  // One entry per connect (15) answered with 18 and not yet released, by UserKey; the use count is
  // its length.
  std::vector<CQxString> users;
  unsigned long long registered_ms = 0;  // GetTickCount64 at registration
  unsigned long long sender_order = 0;   // arrival order of the registration whose sender is kept
  std::unique_ptr<BrokerChannelTag> tag;  // the receiver's context: declared first, so it goes last
  std::unique_ptr<CQxSenderBase> sender;
  std::unique_ptr<CQxReceiverBase> receiver;
};

struct CQxSBAppStruct {
  CQxString id;
  CQxString registration_text;
  unsigned long ping_pending = 0;
  unsigned long long registered_ms = 0;  // GetTickCount64 at registration
  unsigned long long sender_order = 0;   // arrival order of the registration whose sender is kept
  // Servers on other PCs this application is connected to (server id and the link's net address),
  // one per connect answered there; released over the link when the application leaves.
  std::vector<CQxTelvanAddress> remote_uses;
  // Servers here the application sent requests to; told when it leaves, as those it connected to.
  std::vector<CQxString> addressed_servers;
  std::unique_ptr<BrokerChannelTag> tag;  // the receiver's context: declared first, so it goes last
  std::unique_ptr<CQxSenderBase> sender;
  std::unique_ptr<CQxReceiverBase> receiver;
};

struct CQxRemoteBrokerStruct {
  CQxString name;  // host as configured or peer address as accepted
  unsigned long net_type = QXNETTYPE_TCPIP;
  std::unique_ptr<CQxSenderBase> sender;
};

class SystemBroker {
 public:
  SystemBroker(const BrokerSettings& settings, BrokerChannels* channels, SystemBrokerOptions options);
  ~SystemBroker();
  SystemBroker(const SystemBroker&) = delete;
  SystemBroker& operator=(const SystemBroker&) = delete;

  bool IsRunning() const { return m_running; }
  unsigned long GetWatchdogPeriod() const { return m_settings.watchdog_period_ms; }
  const CQxString& GetOwnComputerName() const { return m_computer_name; }
  const CQxString& GetOwnAddress() const { return m_own_address; }
  // Starts the message log (dumping stays on until the broker ends).
  void StartDumping();

  // Receiver callbacks' targets; each owns nothing of the message.
  void OnApplicationRegister(CQxMessage& message);
  void OnServerRegister(CQxMessage& message);
  void OnApplicationMessage(const CQxString& application_id, CQxMessage& message);
  void OnServerMessage(const CQxString& server_name, CQxMessage& message);
  // False for a connection event whose connection does not count (the handler then closes it).
  bool OnRemoteBrokerMessage(CQxMessage& message);
  void OnWatchdog();
  // A client's channel to the broker has closed (its program ended or dropped it): the client is
  // removed at once, as the watchdog would, unless it has connected again meanwhile.
  void OnApplicationChannelClosed(const CQxString& application_id);
  void OnServerChannelClosed(const CQxString& server_name);

  // Read-only views for tests and the program (take the lock).
  std::vector<CQxString> ApplicationIds();
  std::vector<CQxString> ServerNames();
  std::vector<CQxString> CopySubscriberIds();
  std::vector<CQxString> RemoteBrokerNames();
  // Whether the application has a watchdog ping unanswered.
  bool IsPingPending(const CQxString& application_id);
  // Focus state of a server: false when it is not registered.
  bool GetFocusState(const CQxString& server, CQxTelvanAddress* holder, unsigned long* change_flag,
                     std::vector<CQxTelvanAddress>* waiting, unsigned long* use_count);

 private:
  class Lock;
  friend class Lock;
  // Counts one handler inside the broker for its lifetime (the handlers' first line).
  class Call {
   public:
    explicit Call(SystemBroker& broker);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

   private:
    SystemBroker& m_broker;
  };
  // Returns once no handler is inside the broker.
  void WaitForCalls();

  static unsigned long OnAppRegisterChannel(void* context, CQxMessage* message);
  static unsigned long OnServerRegisterChannel(void* context, CQxMessage* message);
  static unsigned long OnAppChannel(void* context, CQxMessage* message);
  static unsigned long OnServerChannel(void* context, CQxMessage* message);
  static unsigned long OnLinkMessage(void* context, CQxMessage* message);

  // Tables (lock held).
  long FindApplication(const CQxString& id) const;
  long FindServer(const CQxString& name) const;
  long FindCopySubscriber(const CQxString& id) const;
  long FindRemoteBroker(const CQxString& name) const;
  bool SendToClient(CQxSenderBase* sender, const CQxMessage& message);
  bool SendToApplication(long index, const CQxMessage& message);
  void SendToAllApplications(CQxMessage& message);
  void SendToCopySubscribers(CQxMessage& message);
  void SendToAllServers(const CQxMessage& message);
  void ReplyToApplication(const CQxMessage& message, unsigned long function_id);
  void ReplyToServer(const CQxMessage& message);
  // The broker's sender to a new client, opened without the table lock: a registration for an id that
  // has no receiver costs its own thread the open's time-out and holds up no other client. At most
  // kBrokerWaitingOpensMax opens wait at once; the others try once.
  std::unique_ptr<CQxSenderBase> OpenClientSender(const CQxString& id);
  // Gives a client's record its receiver and the opened sender; false (both retired) when the id's
  // channel is taken.
  template <class Record>
  bool OpenClientChannels(Record& record, const CQxString& id, QxReceiveCallback callback,
                          std::unique_ptr<CQxSenderBase> sender);
  // A client registers again when its first registration was answered too late for it: it may have
  // dropped the receiver the record's sender reaches and made a new one, which the sender just opened
  // reaches. The sender of the later registration (order: when it arrived) takes the place of the
  // other, when it opened; the other is retired. Handlers of one client's registrations may finish in
  // any order: keeping the sender of an earlier one would reach a receiver that is gone, and closing
  // the newer one would end the client's only connection from the broker, which the client takes for
  // the broker's end.
  template <class Record>
  void KeepNewerSender(Record& record, std::unique_ptr<CQxSenderBase> sender, unsigned long long order);
  void UnregisterApplication(const CQxString& id);
  // Removes the registrations whose channel is still unopened after channel_wait_ms, and the oldest
  // unopened ones beyond kBrokerUnopenedRegistrationsMax, of applications and of servers each. A
  // server that gave up waiting for its channel would otherwise stay registered with nobody behind
  // it, and its clients would wait for answers that never come.
  void DropUnopenedRegistrations();
  // The ids of records (oldest first) to remove by that rule.
  template <class Record>
  std::vector<CQxString> UnopenedToDrop(const std::vector<Record>& records, unsigned long long now) const;
  void RemoveServer(const CQxString& name);
  void Stop();

  // Routing (lock held).
  void DispatchBrokerCommand(CQxMessage& message);
  void StartServerOnDemand(CQxMessage& message, Lock& lock);
  // Starts the server program stored under "Servers" for name, with the lock free, and records it
  // under "Processes". False when no command line is stored; *process_id is 0 when the start failed.
  bool StartStoredServer(const CQxString& name, Lock& lock, unsigned long* process_id);
  void ReleaseServer(CQxMessage& message);
  // Who holds a use of a server: the application id, with "@" and its broker's net address for a
  // client on another PC.
  static CQxString UserKey(const CQxTelvanAddress& client);
  void ReleaseUser(long server_index, const CQxString& user);
  void SendBrokerNotice(long server_index, unsigned long function_id);

  // Focus (lock held).
  void RequestServerFocus(CQxMessage& message);
  void HandOverServerFocus(CQxMessage& message);
  void AskFocusChange(CQxMessage& message);
  void GiveUpServerFocus(CQxMessage& message);
  void WithdrawFocusRequests(CQxMessage& message);
  void WithdrawApplicationFocusRequests(CQxMessage& message);
  void RefuseFocusRequest(CQxMessage& message);
  void CompleteFocusChange(CQxMessage& message);
  void ServeWaitingRequest(long server_index);
  // For a focus change under way: asks a holder here to give up for next (ask becomes the request),
  // has the broker of a holder elsewhere refuse it (refusal becomes the refusal), or else asks the
  // server to allow the change.
  void AskHolderToGiveUp(CQxSBServerStruct& server, CQxMessage& ask, const CQxTelvanAddress& next,
                         CQxMessage& refusal);
  void CancelFocusChangesOf(const CQxString& application_id);
  bool IsHolder(const CQxSBServerStruct& server, const CQxTelvanAddress& sender) const;
  // Sends 10 (message, or a new one) to the server for the change under way, unless it was already asked.
  void AskServerToAllow(CQxSBServerStruct& server, const CQxMessage* message = nullptr);
  static void EndFocusChange(CQxSBServerStruct& server);

  // Remote links (lock held).
  void ConnectTcpBroker(const CQxString& host);
  // False when the connection does not count: not from an accepted host, or the greeting failed.
  bool AcceptTcpBroker(CQxMessage& message);
  bool SendToRemoteBroker(long index, CQxMessage& message);
  // Passes the message unchanged to the broker of its receiver's net address, when linked.
  void SendToReceiversBroker(CQxMessage& message);
  // Has the remote broker of holder refuse the focus for it (message becomes the refusal);
  // false when no link leads to that broker.
  bool ForwardFocusRefusal(const CQxTelvanAddress& holder, CQxMessage& message);
  void SendToAllRemoteBrokers(CQxMessage& message);
  void ForwardToRemoteBroker(CQxMessage& message, const CQxTelvanAddress& address);
  void AnswerRemoteBroker(CQxMessage& message, unsigned long function_id);
  void RemoteStart(CQxMessage& message, Lock& lock);
  void RemoteFocusRequest(CQxMessage& message);
  void GrantToRemoteClient(long server_index, CQxMessage& message);
  // Removes a link and releases every use that clients behind it held here.
  void RemoveLink(long index);
  // Records (connected) or drops a use that a local application holds of a server on another PC.
  void NoteRemoteUse(const CQxTelvanAddress& client, const CQxString& net_address, bool connected);
  // Releases over their links the uses that an application leaving holds elsewhere.
  void ReleaseRemoteUses(CQxSBAppStruct& application);

  void Retire(std::unique_ptr<CQxSenderBase> sender, std::unique_ptr<CQxReceiverBase> receiver,
              std::unique_ptr<BrokerChannelTag> tag);
  void Log(const CQxMessage& message) const;
  CQxMessage BrokerMessage(unsigned long function_id) const;

  BrokerSettings m_settings;
  BrokerChannels* m_channels;
  SystemBrokerOptions m_options;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_dumping{false};
  std::atomic<unsigned> m_waiting_opens{0};  // registrations whose sender open is waiting
  std::atomic<unsigned long long> m_registrations_arrived{0};  // numbers registrations as they arrive
  std::mutex m_calls_mutex;
  std::condition_variable m_calls_ended;
  unsigned long m_calls = 0;  // handlers inside the broker
  CQxString m_computer_name, m_own_address;
  std::vector<CQxString> m_allowed_peers;  // addresses of the configured link hosts

  std::vector<CQxSBServerStruct> m_servers;
  std::vector<CQxSBAppStruct> m_applications;
  CQxScalarValueList<unsigned long> m_copy_subscribers;  // indices into m_applications
  std::vector<CQxRemoteBrokerStruct> m_remote_brokers;

  // Channel objects removed under the lock, deleted after it is released.
  // The tag is the receiver callback's context: it goes last, once the receiver has stopped.
  struct Retired {
    std::unique_ptr<BrokerChannelTag> tag;
    std::unique_ptr<CQxSenderBase> sender;
    std::unique_ptr<CQxReceiverBase> receiver;
  };
  std::vector<Retired> m_retired;

  BrokerMessageLog m_log;
  std::unique_ptr<CQxSemaphore> m_table_lock;
  std::unique_ptr<CQxSemaphore> m_stop_semaphore;
  std::unique_ptr<CQxReceiverBase> m_app_register_receiver, m_server_register_receiver;
};

#endif  // BROKER_SYSTEM_BROKER_H
