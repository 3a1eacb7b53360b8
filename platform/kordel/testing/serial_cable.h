// The device's end of a virtual null-modem cable for tests: tools/null-modem.py joins two COM ports of
// the Wine prefix (see qx_add_cable_test), the code under test opens one and the test plays the device
// on the other, writing the device's bytes and reading what the code sent it.
#ifndef PLATFORM_KORDEL_TESTING_SERIAL_CABLE_H
#define PLATFORM_KORDEL_TESTING_SERIAL_CABLE_H

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

class QxSerialCable {
 public:
  // Opens port ("COM42"); IsOpen tells whether that worked.
  explicit QxSerialCable(const std::string& port) {
    m_port = CreateFileA(("\\\\.\\" + port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
    if (m_port == INVALID_HANDLE_VALUE) return;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;  // reads return what is there at once
    SetCommTimeouts(m_port, &timeouts);
  }
  ~QxSerialCable() {
    if (m_port != INVALID_HANDLE_VALUE) CloseHandle(m_port);
  }
  QxSerialCable(const QxSerialCable&) = delete;
  QxSerialCable& operator=(const QxSerialCable&) = delete;
  bool IsOpen() const { return m_port != INVALID_HANDLE_VALUE; }

  // True when all bytes went out.
  bool Send(const std::vector<unsigned char>& bytes) {
    DWORD written = 0;
    return WriteFile(m_port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
  // Reads until count bytes came or timeout_ms passed; what came.
  std::vector<unsigned char> Receive(size_t count, DWORD timeout_ms) {
    std::vector<unsigned char> bytes;
    const DWORD start = GetTickCount();
    while (bytes.size() < count && GetTickCount() - start < timeout_ms) {
      unsigned char buffer[64];
      DWORD read = 0;
      const DWORD wanted = static_cast<DWORD>(std::min<size_t>(sizeof buffer, count - bytes.size()));
      if (ReadFile(m_port, buffer, wanted, &read, nullptr) && read > 0)
        bytes.insert(bytes.end(), buffer, buffer + read);
      else
        Sleep(10);
    }
    return bytes;
  }
  // Drops what waits to be read.
  void Drain() { PurgeComm(m_port, PURGE_RXCLEAR); }

 private:
  HANDLE m_port = INVALID_HANDLE_VALUE;
};

#endif  // PLATFORM_KORDEL_TESTING_SERIAL_CABLE_H
