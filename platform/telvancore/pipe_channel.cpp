#include "platform/telvancore/pipe_channel.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "platform/telvancore/channel_threads.h"
#include "platform/telvancore/frame.h"
#include "platform/telvancore/pipe_path.h"

namespace {

// Waits for an overlapped operation, ended early by any of the events in ends (null ones skipped)
// or by timeout_ms (INFINITE: none); an ended operation is cancelled. Returns the bytes moved, or -1
// when ended, on error or on a closed pipe.
long long FinishOverlapped(HANDLE pipe, OVERLAPPED* ov, std::initializer_list<HANDLE> ends, BOOL started,
                           DWORD timeout_ms = INFINITE) {
  DWORD moved = 0;
  if (!started) {
    if (GetLastError() != ERROR_IO_PENDING) return -1;
    HANDLE handles[3] = {ov->hEvent};
    DWORD count = 1;
    for (HANDLE end : ends)
      if (end && count < 3) handles[count++] = end;
    if (WaitForMultipleObjects(count, handles, FALSE, timeout_ms) != WAIT_OBJECT_0) {
      CancelIo(pipe);
      GetOverlappedResult(pipe, ov, &moved, TRUE);
      return -1;
    }
  }
  if (!GetOverlappedResult(pipe, ov, &moved, FALSE)) return -1;
  return moved;
}

// How a connection's reads end early: the receiver's stop, the connection's own close (null: none)
// and the longest wait for data.
struct ReadEnds {
  HANDLE stop;
  HANDLE close;
  DWORD idle_ms;
};

bool ReadExact(HANDLE pipe, const ReadEnds& ends, HANDLE io_event, char* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    OVERLAPPED ov{};
    ov.hEvent = io_event;
    ResetEvent(io_event);
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 16));
    BOOL started = ReadFile(pipe, buffer + done, want, nullptr, &ov);
    long long got = FinishOverlapped(pipe, &ov, {ends.stop, ends.close}, started, ends.idle_ms);
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// Reads one frame; false when the connection ends or the frame is malformed.
bool ReadFrame(HANDLE pipe, const ReadEnds& ends, HANDLE io_event, CQxMessage* message) {
  char head[kQxFrameHeadBytes];
  uint32_t length = 0;
  if (!ReadExact(pipe, ends, io_event, head, sizeof(head)) || !QxDecodeFrameHead(head, &length)) return false;
  // Grows with the data that actually arrives, never from the announced length alone.
  std::string rest;
  while (rest.size() < length) {
    std::size_t chunk = std::min<std::size_t>(length - rest.size(), 1u << 16);
    std::size_t at = rest.size();
    rest.resize(at + chunk);
    if (!ReadExact(pipe, ends, io_event, rest.data() + at, chunk)) return false;
  }
  return QxDecodeFrameRest(rest, message);
}

}  // namespace

// ---- sender ----

CQxBlockingSender::CQxBlockingSender(const CQxString& channel_name, unsigned long capacity)
    : CQxSenderBase(channel_name) {
  m_io_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
}

CQxBlockingSender::~CQxBlockingSender() {
  CloseConnection();
  if (m_io_event) CloseHandle(m_io_event);
}

bool CQxBlockingSender::TryConnect(unsigned long* error) {
  HANDLE pipe = CreateFileA(QxPipePath(m_name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OVERLAPPED, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  m_pipe = pipe;
  return true;
}

QXCOMMRETVAL CQxBlockingSender::OpenConnection(unsigned long timeout_ms) {
  return OpenConnection(timeout_ms, timeout_ms);
}

QXCOMMRETVAL CQxBlockingSender::OpenConnection(unsigned long timeout_ms, unsigned long absent_ms) {
  std::lock_guard<std::mutex> lock(m_mutex);
  unsigned long error = 0;
  return Connect(timeout_ms, absent_ms, &error);
}

QXCOMMRETVAL CQxBlockingSender::Connect(unsigned long timeout_ms, unsigned long absent_ms, unsigned long* error) {
  if (m_pipe) return QXCOMM_OK;
  const ULONGLONG start = GetTickCount64(), deadline = start + timeout_ms, absent_deadline = start + absent_ms;
  for (;;) {
    if (TryConnect(error)) return QXCOMM_OK;
    ULONGLONG now = GetTickCount64();
    if (now >= deadline || (*error == ERROR_FILE_NOT_FOUND && now >= absent_deadline)) return QXCOMM_PENDING;
    DWORD slice = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10));
    if (*error == ERROR_PIPE_BUSY) WaitNamedPipeA(QxPipePath(m_name).c_str(), slice);
    else if (*error == ERROR_FILE_NOT_FOUND) Sleep(slice);  // the receiver is not there yet
    else return QXCOMM_FAILED;
  }
}

QXCOMMRETVAL CQxBlockingSender::Send(const CQxMessage& message, unsigned long timeout_ms) {
  std::string frame = QxEncodeFrame(message);
  std::lock_guard<std::mutex> lock(m_mutex);
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  unsigned long error = 0;
  if (Connect(timeout_ms, 0, &error) != QXCOMM_OK) return error == ERROR_PIPE_BUSY ? QXCOMM_PENDING : QXCOMM_CLOSED;
  std::size_t done = 0;
  while (done < frame.size()) {
    OVERLAPPED ov{};
    ov.hEvent = m_io_event;
    ResetEvent(m_io_event);
    BOOL started = WriteFile(m_pipe, frame.data() + done, static_cast<DWORD>(frame.size() - done), nullptr, &ov);
    DWORD moved = 0;
    if (!started) {
      if (GetLastError() != ERROR_IO_PENDING) {
        CloseHandle(m_pipe);
        m_pipe = nullptr;
        return QXCOMM_CLOSED;
      }
      ULONGLONG now = GetTickCount64();
      DWORD wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
      if (WaitForSingleObject(m_io_event, wait) != WAIT_OBJECT_0) {
        CancelIo(m_pipe);
        GetOverlappedResult(m_pipe, &ov, &moved, TRUE);
        CloseHandle(m_pipe);
        m_pipe = nullptr;
        return QXCOMM_PENDING;
      }
    }
    if (!GetOverlappedResult(m_pipe, &ov, &moved, FALSE)) {
      CloseHandle(m_pipe);
      m_pipe = nullptr;
      return QXCOMM_CLOSED;
    }
    done += moved;
  }
  return QXCOMM_OK;
}

void CQxBlockingSender::CloseConnection() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_pipe) return;
  // Seen under Wine: frames still in the pipe are lost when the writing end closes before the
  // reader took them. Flushing waits until the reader has them (a gone reader ends it at once).
  FlushFileBuffers(m_pipe);
  CloseHandle(m_pipe);
  m_pipe = nullptr;
}

bool CQxBlockingSender::IsConnected() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pipe != nullptr;
}

// ---- receiver ----

struct CQxNonBlockingReceiver::State {
  std::string path;
  DWORD buffer_bytes = 0;
  QxReceiveCallback callback = nullptr;
  void* context = nullptr;
  CQxReceiverOptions options;
  HANDLE stop_event = nullptr;  // manual reset: set once when the receiver goes
  HANDLE first_pipe = INVALID_HANDLE_VALUE;
  // Named event that marks the channel as taken: several instances of one pipe name are legal, so
  // the pipe itself cannot refuse a second reader.
  HANDLE owner_mark = nullptr;
  std::mutex mutex;
  bool stopping = false;
  bool started = false;
  std::vector<std::thread> threads;
  // Readers that have ended; their threads are joined by the next reader that ends (or at the stop).
  std::vector<std::thread::id> ended;
  std::condition_variable reader_ended;
  // The close events of the open connections, oldest first.
  std::list<HANDLE> open;
  std::atomic<int> connections{0};
  std::atomic<bool> had_connection{false};

  ~State() {
    if (first_pipe != INVALID_HANDLE_VALUE) CloseHandle(first_pipe);
    if (stop_event) CloseHandle(stop_event);
    if (owner_mark) CloseHandle(owner_mark);
  }

  HANDLE MakeInstance(bool first) {
    return CreateNamedPipeA(path.c_str(),
                            PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, buffer_bytes,
                            buffer_bytes, 0, nullptr);
  }

  // Adds a thread unless the receiver is going; false when it was not added. With a bound on the
  // connections, waits while more readers than the bound are still running or ending: readers end on
  // their own, so a flood of connections would otherwise hold threads beyond the bound.
  bool Spawn(std::function<void()> body) {
    std::unique_lock<std::mutex> lock(mutex);
    // The acceptor and one ended reader left to the next come on top of the bound.
    if (options.max_connections)
      reader_ended.wait(lock, [&] { return stopping || threads.size() <= options.max_connections + 1; });
    if (stopping) return false;
    threads.emplace_back(std::move(body));
    return true;
  }

  // A reader's last step: joins the readers that ended before it and leaves its own thread to the
  // next one (or to the stop). A thread's end can take long (its clean-up, a loaded PC): waiting for
  // it where connections are accepted would hold up every sender after it.
  void EndReader() {
    std::vector<std::thread> finished;
    {
      std::lock_guard<std::mutex> lock(mutex);
      for (std::thread::id id : ended) {
        auto it = std::find_if(threads.begin(), threads.end(), [&](const std::thread& t) { return t.get_id() == id; });
        if (it == threads.end()) continue;
        finished.push_back(std::move(*it));
        threads.erase(it);
      }
      ended.assign(1, std::this_thread::get_id());
    }
    reader_ended.notify_all();
    for (std::thread& t : finished) t.join();
  }
};

namespace {

void ReadConnection(std::shared_ptr<CQxNonBlockingReceiver::State> state, HANDLE pipe, HANDLE close_event) {
  HANDLE io_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const ReadEnds ends{state->stop_event, close_event, state->options.idle_ms ? state->options.idle_ms : INFINITE};
  for (;;) {
    auto* message = new CQxMessage(0);
    if (!ReadFrame(pipe, ends, io_event, message)) {
      delete message;
      break;
    }
    if (WaitForSingleObject(state->stop_event, 0) == WAIT_OBJECT_0) {
      delete message;
      break;
    }
    state->callback(state->context, message);
  }
  CloseHandle(io_event);
  DisconnectNamedPipe(pipe);
  CloseHandle(pipe);
  bool report = false;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->open.remove(close_event);
    report = --state->connections == 0 && state->options.report_close && !state->stopping;
  }
  CloseHandle(close_event);
  // A new connection may have come meanwhile: the callback's owner asks WasClosed.
  if (report) state->callback(state->context, nullptr);
  state->EndReader();
}

void ReportEarlyClose(CQxNonBlockingReceiver::State& state) {
  bool report = false;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.had_connection = true;
    report = state.connections == 0 && state.options.report_close && !state.stopping;
  }
  if (report) state.callback(state.context, nullptr);
}

void AcceptConnections(std::shared_ptr<CQxNonBlockingReceiver::State> state, HANDLE pipe) {
  HANDLE io_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  while (pipe != INVALID_HANDLE_VALUE) {
    OVERLAPPED ov{};
    ov.hEvent = io_event;
    ResetEvent(io_event);
    bool connected = ConnectNamedPipe(pipe, &ov) != 0;
    DWORD error = connected ? ERROR_SUCCESS : GetLastError();
    if (error == ERROR_PIPE_CONNECTED) {
      connected = true;
    } else if (error == ERROR_IO_PENDING) {
      connected = FinishOverlapped(pipe, &ov, {state->stop_event}, FALSE) >= 0;
      error = connected ? ERROR_SUCCESS : GetLastError();
    }
    if (!connected) {
      CloseHandle(pipe);
      if (WaitForSingleObject(state->stop_event, 0) == WAIT_OBJECT_0) break;
      // A sender that connected and went before its connection was taken: it closed all the same.
      if (error == ERROR_NO_DATA) ReportEarlyClose(*state);
      pipe = state->MakeInstance(false);
      continue;
    }
    HANDLE close_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (state->options.max_connections && state->open.size() >= state->options.max_connections) {
        SetEvent(state->open.front());
        state->open.pop_front();
      }
      state->open.push_back(close_event);
      ++state->connections;
    }
    state->had_connection = true;
    if (!state->Spawn([state, pipe, close_event] { ReadConnection(state, pipe, close_event); })) {
      {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->open.remove(close_event);
        --state->connections;
      }
      CloseHandle(close_event);
      CloseHandle(pipe);
      break;
    }
    pipe = state->MakeInstance(false);
  }
  CloseHandle(io_event);
}

}  // namespace

CQxNonBlockingReceiver::CQxNonBlockingReceiver(const CQxString& channel_name, QxReceiveCallback callback,
                                               void* context, int start, unsigned long capacity,
                                               const CQxReceiverOptions& options)
    : CQxReceiverBase(channel_name), m_state(std::make_shared<State>()) {
  m_state->options = options;
  m_state->path = QxPipePath(channel_name);
  m_state->buffer_bytes = std::min<unsigned long>(capacity, 1u << 20);
  m_state->callback = callback;
  m_state->context = context;
  m_state->stop_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::string mark = "QxTelvanChannel." + m_state->path.substr(m_state->path.rfind('\\') + 1);
  HANDLE owner = CreateEventA(nullptr, TRUE, FALSE, mark.c_str());
  if (!owner) return;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(owner);
    return;
  }
  m_state->owner_mark = owner;
  m_state->first_pipe = m_state->MakeInstance(true);
  if (start) Start();
}

CQxNonBlockingReceiver::~CQxNonBlockingReceiver() {
  {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->stopping = true;
    SetEvent(m_state->stop_event);
  }
  m_state->reader_ended.notify_all();
  QxJoinChannelThreads(&m_state->mutex, &m_state->threads);
  // A reader thread that outlives us (deleted from its own callback) must not keep the name taken.
  std::lock_guard<std::mutex> lock(m_state->mutex);
  if (m_state->owner_mark) CloseHandle(m_state->owner_mark);
  m_state->owner_mark = nullptr;
}

unsigned long CQxNonBlockingReceiver::Start() {
  HANDLE pipe;
  {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->started) return 1;
    if (m_state->stopping || m_state->first_pipe == INVALID_HANDLE_VALUE) return 0;
    m_state->started = true;
    pipe = m_state->first_pipe;
    m_state->first_pipe = INVALID_HANDLE_VALUE;
  }
  auto state = m_state;
  if (m_state->Spawn([state, pipe] { AcceptConnections(state, pipe); })) return 1;
  CloseHandle(pipe);
  return 0;
}

bool CQxNonBlockingReceiver::IsAlive() const {
  std::lock_guard<std::mutex> lock(m_state->mutex);
  return !m_state->stopping && (m_state->started || m_state->first_pipe != INVALID_HANDLE_VALUE);
}

bool CQxNonBlockingReceiver::IsConnected() const { return m_state->connections > 0; }

bool CQxNonBlockingReceiver::WasClosed() const { return m_state->had_connection && m_state->connections == 0; }
