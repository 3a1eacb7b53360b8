// A COM port that the maker's drivers read in two-byte frames on a thread of their own and write
// two-byte commands to. The reader stops cooperatively: a stop event ends its wait and the pending read
// is cancelled and waited for before the port closes.
#ifndef PLATFORM_KORDEL_SERIAL_FRAME_PORT_H
#define PLATFORM_KORDEL_SERIAL_FRAME_PORT_H

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CQxSerialFramePort {
 public:
  // Called on the reader thread for every complete frame.
  using FrameHandler = std::function<void(BYTE first, BYTE second)>;

  CQxSerialFramePort() = default;
  ~CQxSerialFramePort() { Close(); }
  CQxSerialFramePort(const CQxSerialFramePort&) = delete;
  CQxSerialFramePort& operator=(const CQxSerialFramePort&) = delete;

  // Opens port ("COM2"; only "COM" and digits are taken) at 9600 baud 8N1 and starts reading.
  // 0 on success, else the system's error code (the port stays closed).
  DWORD Open(const std::string& port, FrameHandler on_frame);
  // Stops the reader and closes the port; nothing when closed.
  void Close();
  // Writes a two-byte command and waits until it went out: 0 or the system's error code.
  DWORD Write(BYTE first, BYTE second);

 private:
  void Read();

  HANDLE m_port = INVALID_HANDLE_VALUE;
  HANDLE m_stop = nullptr;
  FrameHandler m_on_frame;
  std::thread m_reader;
  std::mutex m_write_lock;
};

#endif  // PLATFORM_KORDEL_SERIAL_FRAME_PORT_H
