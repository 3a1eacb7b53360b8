/*
 * Carries message frames over TCP, with a sender for outgoing data and a handler that listens and
 * reads. The accept thread asks the callback about a new socket, then Watch lists it and starts a
 * reader thread, which turns bytes into messages and hands them to the callback until the stream
 * ends or the handler stops. These threads share one State, held by shared_ptr; its mutex guards
 * the lists and the receiving flag, and its stop event wakes them all. Settings come first, then
 * StartReceiving; WatchSocket has an effect only between start and stop.
 */
#include "platform/telvancore/socket_channel.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/telvancore/channel_threads.h"
#include "platform/telvancore/frame.h"

namespace {

void StartWinsock() {
  // The static initializer runs once even when several threads arrive together, so callers can
  // call this freely before any socket work.
  static bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  (void)started;
}

bool Resolve(const CQxString& host, unsigned long port, sockaddr_in* out) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.GetText(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return false;
  // The first IPv4 result wins. Its port is already in network byte order, so the copy can go
  // straight to connect.
  std::memcpy(out, found->ai_addr, sizeof(*out));
  freeaddrinfo(found);
  return true;
}

CQxString AddressText(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
  return CQxString(text);
}

// A frame from the wire may not pose as one of the handler's own events.
bool IsForgedEvent(const CQxMessage& m) {
  // Both parts must match: a frame to this receiver with function 21 still passes, one with 20 or
  // 22 does not.
  return m.Receiver().GetApplicationID() == kQxSocketEventSender &&
         (m.GetFunctionID() == kQxSocketAccepted || m.GetFunctionID() == kQxSocketClosed);
}

}  // namespace

// ---- sender ----

CQxRemoteSender::CQxRemoteSender(const CQxString& host, unsigned long port)
    : CQxSenderBase(host), m_host(host), m_port(port), m_socket(INVALID_SOCKET) {
  StartWinsock();
}

CQxRemoteSender::~CQxRemoteSender() { CloseConnection(); }

QXCOMMRETVAL CQxRemoteSender::OpenConnection(unsigned long timeout_ms) {
  // Held through the whole connect, so another thread's Send or CloseConnection waits until the
  // attempt ends.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_connected) return QXCOMM_OK;
  sockaddr_in address{};
  if (!Resolve(m_host, m_port, &address)) return QXCOMM_FAILED;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return QXCOMM_FAILED;
  // Non-blocking for the connect alone: connect returns at once and the select below applies the
  // caller's time limit.
  u_long nonblocking = 1;
  ioctlsocket(s, FIONBIO, &nonblocking);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 &&
      WSAGetLastError() != WSAEWOULDBLOCK) {
    closesocket(s);
    return QXCOMM_CLOSED;
  }
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  // Whole seconds plus the rest in microseconds: 2500 ms gives 2 s and 500000 us.
  timeval wait{static_cast<long>(timeout_ms / 1000), static_cast<long>((timeout_ms % 1000) * 1000)};
  int ready = select(0, nullptr, &writable, &failed, &wait);
  // Winsock reports a failed connect in the except set, not the write set, so both are watched. A
  // select result of 0 means the time ran out.
  if (ready <= 0 || FD_ISSET(s, &failed)) {
    closesocket(s);
    return ready == 0 ? QXCOMM_PENDING : QXCOMM_CLOSED;
  }
  // Blocking again until a reader watches the socket; its WSAEventSelect makes it non-blocking,
  // and Send then meets WSAEWOULDBLOCK.
  nonblocking = 0;
  ioctlsocket(s, FIONBIO, &nonblocking);
  BOOL no_delay = TRUE;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof(no_delay));
  m_socket = s;
  m_owns_socket = true;
  m_connected = true;
  std::memcpy(m_address, &address, sizeof(m_address));
  return QXCOMM_OK;
}

QXCOMMRETVAL CQxRemoteSender::Send(const CQxMessage& message, unsigned long timeout_ms) {
  // Encoded before the lock is taken, so a large message does not hold up other threads during
  // encoding.
  std::string frame = QxEncodeFrame(message);
  std::lock_guard<std::mutex> lock(m_mutex);
  // Send never connects by itself: without an earlier OpenConnection, or SetSocket with
  // SetConnected, the answer is CLOSED.
  if (!m_connected || m_socket == INVALID_SOCKET) return QXCOMM_CLOSED;
  SOCKET s = static_cast<SOCKET>(m_socket);
  ULONGLONG deadline = GetTickCount64() + timeout_ms;
  std::size_t done = 0;
  while (done < frame.size()) {
    // send may take only part of the frame; done keeps the position, and the lock keeps other
    // frames of this sender from slipping in between.
    int sent = send(s, frame.data() + done, static_cast<int>(frame.size() - done), 0);
    if (sent > 0) {
      done += static_cast<std::size_t>(sent);
      continue;
    }
    // Sockets the handler reads are non-blocking: wait until they take more.
    if (sent < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
      ULONGLONG now = GetTickCount64();
      // With timeout_ms 0 the first full buffer ends the loop here, and the unfinished frame is
      // reported as PENDING below.
      if (now >= deadline) break;
      fd_set writable;
      FD_ZERO(&writable);
      FD_SET(s, &writable);
      ULONGLONG left = deadline - now;
      timeval wait{static_cast<long>(left / 1000), static_cast<long>((left % 1000) * 1000)};
      // The result is not needed: after a timeout the next send would block again and the deadline
      // check ends the loop.
      select(0, nullptr, &writable, nullptr, &wait);
      continue;
    }
    m_connected = false;
    return QXCOMM_CLOSED;
  }
  if (done < frame.size()) {
    m_connected = false;  // a torn frame: the stream is unusable
    return QXCOMM_PENDING;
  }
  return QXCOMM_OK;
}

void CQxRemoteSender::CloseConnection() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A socket set by SetSocket is only forgotten here, because its reader closes it.
  if (m_owns_socket && m_socket != INVALID_SOCKET) closesocket(static_cast<SOCKET>(m_socket));
  m_socket = INVALID_SOCKET;
  m_owns_socket = false;
  m_connected = false;
}

bool CQxRemoteSender::IsConnected() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_connected;
}

void CQxRemoteSender::SetSocket(unsigned long socket) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_owns_socket && m_socket != INVALID_SOCKET) closesocket(static_cast<SOCKET>(m_socket));
  // The connected flag stays as it was, so a new sender also needs SetConnected(1) before Send
  // writes anything.
  m_socket = socket;
  m_owns_socket = false;
}

void CQxRemoteSender::SetAddress(const void* address) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::memcpy(m_address, address, sizeof(m_address));
}

void CQxRemoteSender::SetConnected(int connected) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_connected = connected != 0;
}

unsigned long CQxRemoteSender::GetSocket() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<unsigned long>(m_socket);
}

// ---- handler ----

struct CQxSocketHandler::State {
  std::mutex mutex;
  unsigned long port = 0, bound_port = 0;
  bool report_events = false, several = true;
  std::string interface_address = kQxLoopbackInterface;
  std::string accepted_peer;  // empty: any peer
  // Written before the accept thread starts and cleared after the join, so Deliver reads it
  // without the mutex.
  QxReceiveCallback callback = nullptr;
  void* context = nullptr;
  SOCKET listener = INVALID_SOCKET;
  HANDLE stop_event = nullptr;
  // Changed and tested under the mutex; once false, Watch takes no more sockets.
  bool receiving = false;
  // The accept thread and the readers. A reader that has ended stays listed until StopReceiving
  // joins it.
  std::vector<std::thread> threads;
  std::vector<SOCKET> sockets;  // connections being read

  // Ownership of the message passes to the callback; without a callback it is deleted here.
  void Deliver(CQxMessage* message) {
    if (callback) callback(context, message);
    else delete message;
  }
  // Returns the callback's answer; 1 when events are not reported.
  unsigned long Event(unsigned long id, SOCKET s, const sockaddr_in* peer) {
    // The 1 matters to AcceptLoop, which closes a connection on 0: with reporting off, connections
    // are kept.
    if (!report_events) return 1;
    auto* m = new CQxMessage(64);
    m->SetFunctionID(id);
    m->Sender().SetApplicationID(kQxSocketEventSender);
    m->Receiver().SetApplicationID(kQxSocketEventSender);
    *m << static_cast<unsigned long>(s);
    if (peer) {
      m->write(peer, sizeof(*peer));
      *m << AddressText(*peer);
    } else {
      m->Sender().SetNetType(QXNETTYPE_TCPIP);
    }
    // Reporting without a callback answers 0, so nobody's connection is refused rather than read.
    if (!callback) {
      delete m;
      return 0;
    }
    return callback(context, m);
  }
};

namespace {

// Waits until s can be read or the handler stops; false on stop.
bool WaitReadable(SOCKET s, HANDLE socket_event, HANDLE stop) {
  HANDLE handles[2] = {socket_event, stop};
  // If both handles are signalled the lower index wins, so a true result does not rule out a stop;
  // ReadSocket checks again before delivering.
  if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) return false;
  WSANETWORKEVENTS events;
  // Also resets the socket event; otherwise the next wait would return at once without new data.
  WSAEnumNetworkEvents(s, socket_event, &events);
  return true;
}

bool ReceiveExact(SOCKET s, HANDLE socket_event, HANDLE stop, char* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    // Reads before waiting, so data already buffered is taken without an event. The 65536 cap
    // keeps the size within int.
    int got = recv(s, buffer + done, static_cast<int>(std::min<std::size_t>(count - done, 1u << 16)), 0);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
      continue;
    }
    // 0 means the peer ended its stream; an error other than "no data yet" ends the connection
    // too.
    if (got == 0 || WSAGetLastError() != WSAEWOULDBLOCK) return false;
    if (!WaitReadable(s, socket_event, stop)) return false;
  }
  return true;
}

void ReadSocket(std::shared_ptr<CQxSocketHandler::State> state, SOCKET s) {
  HANDLE socket_event = WSACreateEvent();
  // Also switches the socket to non-blocking, which ReceiveExact relies on to notice a stop
  // between reads.
  WSAEventSelect(s, socket_event, FD_READ | FD_CLOSE);
  for (;;) {
    char head[kQxFrameHeadBytes];
    uint32_t length = 0;
    if (!ReceiveExact(s, socket_event, state->stop_event, head, sizeof(head)) || !QxDecodeFrameHead(head, &length))
      break;
    std::string rest;
    bool ok = true;
    while (ok && rest.size() < length) {
      // Memory grows only as data arrives, whatever length the head claims: 150000 bytes are read
      // as 65536, 65536 and 18928.
      std::size_t chunk = std::min<std::size_t>(length - rest.size(), 1u << 16), at = rest.size();
      rest.resize(at + chunk);
      ok = ReceiveExact(s, socket_event, state->stop_event, rest.data() + at, chunk);
    }
    auto* message = new CQxMessage(0);
    if (!ok || !QxDecodeFrameRest(rest, message)) {
      delete message;
      break;
    }
    if (IsForgedEvent(*message) || WaitForSingleObject(state->stop_event, 0) == WAIT_OBJECT_0) {
      delete message;
      // A forged event costs the peer only that frame. On a stop, the next read that has to wait
      // ends the loop.
      continue;
    }
    state->Deliver(message);
  }
  WSAEventSelect(s, socket_event, 0);
  WSACloseEvent(socket_event);
  // Closings caused by the handler's own stop are not reported as events.
  bool stopping = WaitForSingleObject(state->stop_event, 0) == WAIT_OBJECT_0;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    // Unlisted before the event goes out, so a callback that asks for GetConnectionCount no longer
    // counts this connection. The lock is released first, since that call takes it too.
    state->sockets.erase(std::remove(state->sockets.begin(), state->sockets.end(), s), state->sockets.end());
  }
  // Sent while the socket is still open, so its number cannot be reused for a new connection
  // before the callback has seen it.
  if (!stopping) state->Event(kQxSocketClosed, s, nullptr);
  shutdown(s, SD_BOTH);
  closesocket(s);
}

// Starts a reader on s; false (s not taken) once the handler stops. The check and the start are one
// step under the lock, so no reader can start after the stop has joined the readers.
bool Watch(const std::shared_ptr<CQxSocketHandler::State>& state, SOCKET s) {
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->receiving) return false;
  // The shutdown makes each older reader's recv end, and that reader then unlists and closes its
  // socket; until then GetConnectionCount still includes it.
  if (!state->several) {
    for (SOCKET old : state->sockets) shutdown(old, SD_BOTH);
  }
  state->sockets.push_back(s);
  // The thread holds its own reference to the state, so the state outlives a handler deleted from
  // inside a callback.
  state->threads.emplace_back([state, s] { ReadSocket(state, s); });
  return true;
}

void AcceptLoop(std::shared_ptr<CQxSocketHandler::State> state) {
  HANDLE accept_event = WSACreateEvent();
  WSAEventSelect(state->listener, accept_event, FD_ACCEPT);
  for (;;) {
    HANDLE handles[2] = {accept_event, state->stop_event};
    if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) break;
    WSANETWORKEVENTS events;
    WSAEnumNetworkEvents(state->listener, accept_event, &events);
    sockaddr_in peer{};
    int peer_size = sizeof(peer);
    SOCKET s = accept(state->listener, reinterpret_cast<sockaddr*>(&peer), &peer_size);
    // A client may be gone before accept runs; the loop just waits for the next one.
    if (s == INVALID_SOCKET) continue;
    {
      // Locked because SetAcceptedPeer may change the address while the handler runs. A refused
      // peer causes no event.
      std::lock_guard<std::mutex> lock(state->mutex);
      if (!state->accepted_peer.empty() && AddressText(peer).str() != state->accepted_peer) {
        closesocket(s);
        continue;
      }
    }
    BOOL no_delay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof(no_delay));
    // The accepted socket inherits the listener's event selection; the reader sets its own.
    WSAEventSelect(s, nullptr, 0);
    // The owner decides on the connection before anything from it is read.
    if (state->Event(kQxSocketAccepted, s, &peer) == 0 || !Watch(state, s)) {
      // Also reached when the callback agreed but the handler stopped in the meantime; no closed
      // event follows in either case.
      shutdown(s, SD_BOTH);
      closesocket(s);
      continue;
    }
  }
  WSAEventSelect(state->listener, accept_event, 0);
  WSACloseEvent(accept_event);
}

}  // namespace

CQxSocketHandler::CQxSocketHandler() : m_state(std::make_shared<State>()) {
  StartWinsock();
  // Manual reset: one SetEvent releases all the waiting threads and stays set until the next
  // start.
  m_state->stop_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CQxSocketHandler::~CQxSocketHandler() {
  // Must precede CloseHandle, because the threads wait on this event.
  StopReceiving();
  CloseHandle(m_state->stop_event);
}

void CQxSocketHandler::SetParams(unsigned long port, unsigned long report_events, unsigned long several) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  // The port is used at the next StartReceiving, while the other two settings apply to a running
  // handler as well.
  m_state->port = port;
  m_state->report_events = report_events != 0;
  m_state->several = several != 0;
}

void CQxSocketHandler::SetAcceptedPeer(const CQxString& address) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->accepted_peer = address.str();
}

void CQxSocketHandler::SetInterface(const CQxString& address) {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  m_state->interface_address = address.str();
}

unsigned long CQxSocketHandler::StartReceiving(void* context, QxReceiveCallback callback) {
  // Called before locking, as it takes the same non-recursive mutex.
  StopReceiving();
  std::lock_guard<std::mutex> lock(m_state->mutex);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(m_state->port));
  // Takes a dotted IPv4 address only; a host name makes the start fail with 0.
  if (inet_pton(AF_INET, m_state->interface_address.c_str(), &address.sin_addr) != 1) return 0;
  SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener == INVALID_SOCKET) return 0;
  // Keeps another program from binding the same port alongside this listener.
  BOOL exclusive = TRUE;
  setsockopt(listener, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof(exclusive));
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(listener, 8) != 0) {
    closesocket(listener);
    return 0;
  }
  int size = sizeof(address);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  m_state->bound_port = ntohs(address.sin_port);
  m_state->listener = listener;
  m_state->callback = callback;
  m_state->context = context;
  m_state->receiving = true;
  // Has to come before the thread starts: an event still set from the last stop would end the
  // accept loop at once.
  ResetEvent(m_state->stop_event);
  auto state = m_state;
  m_state->threads.emplace_back([state] { AcceptLoop(state); });
  return 1;
}

void CQxSocketHandler::StopReceiving() {
  {
    // The lock ends before the join, since readers need the mutex to unlist themselves and would
    // otherwise deadlock with it.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->receiving) return;
    m_state->receiving = false;
    SetEvent(m_state->stop_event);
  }
  QxJoinChannelThreads(&m_state->mutex, &m_state->threads);
  std::lock_guard<std::mutex> lock(m_state->mutex);
  // Closed after the join, so the accept thread does not use a closed listener.
  closesocket(m_state->listener);
  m_state->listener = INVALID_SOCKET;
  m_state->callback = nullptr;
}

bool CQxSocketHandler::IsReceiving() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->receiving;
}

void CQxSocketHandler::WatchSocket(unsigned long socket) { Watch(m_state, static_cast<SOCKET>(socket)); }

CQxString CQxSocketHandler::GetIPAddress() const {
  std::string address;
  {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    address = m_state->interface_address;
  }
  if (address != "0.0.0.0") return CQxString(address);
  char host[256] = {};
  sockaddr_in found{};
  if (gethostname(host, sizeof(host)) != 0 || !Resolve(host, 0, &found)) return CQxString(kQxLoopbackInterface);
  return AddressText(found);
}

unsigned long CQxSocketHandler::GetConnectionCount() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return static_cast<unsigned long>(m_state->sockets.size());
}

unsigned long CQxSocketHandler::GetPort() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return m_state->bound_port;
}

CQxString QxResolveHostAddress(const CQxString& host) {
  StartWinsock();
  sockaddr_in found{};
  return Resolve(host, 0, &found) ? AddressText(found) : CQxString();
}

namespace {
std::mutex g_handler_mutex;
CQxSocketHandler* g_handler = nullptr;
}  // namespace

CQxSocketHandler* TheSocketHandler() {
  std::lock_guard<std::mutex> lock(g_handler_mutex);
  if (!g_handler) g_handler = new CQxSocketHandler;
  return g_handler;
}

void DestroySocketHandler() {
  CQxSocketHandler* handler;
  {
    std::lock_guard<std::mutex> lock(g_handler_mutex);
    handler = g_handler;
    // Taken out under the lock but deleted outside it: the delete waits for callbacks, and one
    // that calls TheSocketHandler would deadlock. Such a call makes a new handler.
    g_handler = nullptr;
  }
  delete handler;
}
