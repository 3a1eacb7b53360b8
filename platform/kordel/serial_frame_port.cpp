/*
 * Reads a COM port in two-byte frames on its own thread and hands each whole frame to a handler,
 * while Write sends two-byte commands from the callers' threads. The port is opened for overlapped
 * use so that a read waiting for the device does not hold up a write. Open sets every member the
 * reader uses before it starts the thread, and Close joins the thread before it closes the handles
 * the reader waits on.
 */
#include "platform/kordel/serial_frame_port.h"

#include <cctype>

namespace {

constexpr DWORD kRetryAfterErrorMs = 100;

// "COM" followed by digits only: the name cannot reach any other device or file.
bool IsComPortName(const std::string& port) {
  // Three letters and one to three digits: "COM1" to "COM999" fit.
  if (port.size() < 4 || port.size() > 6) return false;
  if (std::toupper(static_cast<unsigned char>(port[0])) != 'C' ||
      std::toupper(static_cast<unsigned char>(port[1])) != 'O' ||
      std::toupper(static_cast<unsigned char>(port[2])) != 'M')
    return false;
  for (size_t i = 3; i < port.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(port[i]))) return false;
  return true;
}

}  // namespace

DWORD CQxSerialFramePort::Open(const std::string& port, FrameHandler on_frame) {
  Close();
  if (!IsComPortName(port)) return ERROR_INVALID_NAME;
  // Port numbers from 10 up can be opened only with this device prefix; it works for the lower
  // ones too.
  const std::string path = "\\\\.\\" + port;
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError();
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  COMMTIMEOUTS timeouts{};  // all zero: a read waits until its frame is complete
  // Starts from the port's present settings, so fields not set below keep their values. In each
  // failure branch the error is saved before CloseHandle can change it.
  if (!GetCommState(handle, &dcb)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return error;
  }
  dcb.BaudRate = CBR_9600;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = TRUE;
  if (!SetCommState(handle, &dcb) || !SetCommTimeouts(handle, &timeouts)) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return error;
  }
  // Manual reset, so once set it stays set and the reader sees it at whichever of its two waits it
  // comes to next.
  m_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!m_stop) {
    const DWORD error = GetLastError();
    CloseHandle(handle);
    return error;
  }
  m_port = handle;
  m_on_frame = std::move(on_frame);
  m_reader = std::thread(&CQxSerialFramePort::Read, this);
  return 0;
}

void CQxSerialFramePort::Close() {
  // Not joinable when Open never succeeded or Close already ran, which makes a repeated call
  // harmless. Must not be called from the frame handler, as the reader thread would then be
  // joining itself.
  if (m_reader.joinable()) {
    SetEvent(m_stop);
    m_reader.join();
  }
  if (m_port != INVALID_HANDLE_VALUE) CloseHandle(m_port);
  if (m_stop) CloseHandle(m_stop);
  m_port = INVALID_HANDLE_VALUE;
  m_stop = nullptr;
}

DWORD CQxSerialFramePort::Write(BYTE first, BYTE second) {
  std::lock_guard<std::mutex> hold(m_write_lock);
  if (m_port == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  const BYTE bytes[2] = {first, second};
  // Has an event of its own, so the end of this write cannot be mistaken for the end of the read
  // pending on the same handle.
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!overlapped.hEvent) return GetLastError();
  DWORD written = 0;
  DWORD error = 0;
  if (!WriteFile(m_port, bytes, sizeof bytes, nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING)
    error = GetLastError();
  else if (!GetOverlappedResult(m_port, &overlapped, &written, TRUE))
    error = GetLastError();
  else if (written != sizeof bytes)
    error = ERROR_WRITE_FAULT;
  CloseHandle(overlapped.hEvent);
  return error;
}

void CQxSerialFramePort::Read() {
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!overlapped.hEvent) return;
  for (;;) {
    BYTE frame[2] = {};
    DWORD read = 0;
    ResetEvent(overlapped.hEvent);
    if (!ReadFile(m_port, frame, sizeof frame, nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING) {
      // A port that fails keeps being retried until the driver is closed.
      if (WaitForSingleObject(m_stop, kRetryAfterErrorMs) == WAIT_OBJECT_0) break;
      continue;
    }
    // The stop event comes first because the lowest index is reported when both are signalled, so
    // stopping wins over a frame that has just arrived.
    const HANDLE waits[2] = {m_stop, overlapped.hEvent};
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
      // The frame buffer lives on this stack: the cancelled read must be over before leaving.
      CancelIo(m_port);
      GetOverlappedResult(m_port, &overlapped, &read, TRUE);
      break;
    }
    // Failed and short reads are dropped and the loop reads on.
    if (GetOverlappedResult(m_port, &overlapped, &read, FALSE) && read == sizeof frame) m_on_frame(frame[0], frame[1]);
  }
  CloseHandle(overlapped.hEvent);
}
