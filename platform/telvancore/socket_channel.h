// TCP channels: links between brokers (port 1024) and the audio socket (port 1026); a system instance
// moves both (QxInstancePort, platform/basalk/instance.h).
// TheSocketHandler listens on one port (on loopback unless told another interface) and reads every
// accepted connection, and every outgoing connection it is asked to watch, frame by frame
// (frame.h); a malformed frame closes that connection only. A CQxRemoteSender writes frames to a
// host's port, or to a socket the handler accepted.
// The handler's own events reach its callback addressed to "*1ROZADODER": 20 when it accepted a
// connection (body: u32 socket, 16-byte sockaddr_in, peer address text) and 22 with net type 2
// when one closed (body: u32 socket). Frames from the wire that claim to be such events are
// dropped, so a peer cannot fake them. The answer of the callback to 20 decides on the connection
// before anything from it is read: 0 closes it unread (no 22 follows), nonzero has it read.
#ifndef PLATFORM_TELVANCORE_SOCKET_CHANNEL_H
#define PLATFORM_TELVANCORE_SOCKET_CHANNEL_H

#include <memory>
#include <mutex>

#include "platform/telvancore/channel.h"

inline constexpr unsigned long kQxBrokerPort = 1024;
inline constexpr unsigned long kQxAudioPort = 1026;
inline constexpr unsigned long kQxSocketAccepted = 20;
inline constexpr unsigned long kQxSocketClosed = 22;
inline constexpr const char* kQxSocketEventSender = "*1ROZADODER";
inline constexpr const char* kQxLoopbackInterface = "127.0.0.1";

class CQxRemoteSender : public CQxSenderBase {
 public:
  CQxRemoteSender(const CQxString& host, unsigned long port);
  // Closes a socket it connected itself; a socket handed over with SetSocket stays the handler's.
  ~CQxRemoteSender() override;
  CQxString GetObjectType() const override { return "CQxRemoteSender"; }

  // Connects within timeout_ms: OK, PENDING (no answer in time), CLOSED (refused) or FAILED (no host).
  QXCOMMRETVAL OpenConnection(unsigned long timeout_ms) override;
  QXCOMMRETVAL Send(const CQxMessage& message, unsigned long timeout_ms) override;
  void CloseConnection() override;
  bool IsConnected() const override;
  unsigned long GetKind() const override { return QXCHANNEL_SOCKET; }

  void SetSocket(unsigned long socket);
  // address: a 16-byte sockaddr_in.
  void SetAddress(const void* address);
  void SetConnected(int connected);
  unsigned long GetSocket() const;

 private:
  CQxString m_host;
  unsigned long m_port;
  mutable std::mutex m_mutex;
  unsigned long long m_socket;
  bool m_owns_socket = false;
  bool m_connected = false;
  unsigned char m_address[16] = {};
};

class CQxSocketHandler : public CQxObject {
 public:
  CQxSocketHandler();
  ~CQxSocketHandler() override;
  CQxString GetObjectType() const override { return "CQxSocketHandler"; }

  // port: where to listen; report_events: deliver 20 and 22 to the callback; several: keep several
  // connections at once (0: a new connection closes the older ones, as one audio source at a time).
  void SetParams(unsigned long port, unsigned long report_events, unsigned long several);
  // Interface to listen on (an IP address text); loopback unless set.
  void SetInterface(const CQxString& address);
  // Takes connections only from this IPv4 address text (others are closed at once); empty: any.
  void SetAcceptedPeer(const CQxString& address);
  // Listens and starts reading; nonzero on success. A running handler is restarted.
  unsigned long StartReceiving(void* context, QxReceiveCallback callback);
  void StopReceiving();
  bool IsReceiving() const;
  // Reads an outgoing connection (made by a CQxRemoteSender) with the same callback; does nothing once the
  // handler has stopped.
  void WatchSocket(unsigned long socket);
  // The interface's address text, or this PC's first address when listening on all.
  CQxString GetIPAddress() const;
  unsigned long GetConnectionCount() const;
  // The port actually listened on (the one given, or the system's choice for port 0).
  unsigned long GetPort() const;

  struct State;

 private:
  std::shared_ptr<State> m_state;
};

// The IPv4 address text of a host name or address text; empty when it does not resolve.
CQxString QxResolveHostAddress(const CQxString& host);

// The process-wide handler, made on first use; DestroySocketHandler stops and deletes it.
CQxSocketHandler* TheSocketHandler();
void DestroySocketHandler();

#endif  // PLATFORM_TELVANCORE_SOCKET_CHANNEL_H
