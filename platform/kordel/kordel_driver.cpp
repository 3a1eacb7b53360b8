/*
 * Serves device-style requests for a microphone from a serial port. A handle is the address of a
 * Driver, valid while it is in the process-wide set. The port's reader thread queues each report
 * and hands the oldest to the waiting state request, while a caller's new request first takes from
 * the queue and otherwise stays pending. The driver's lock covers both sides, so a report is
 * either handed out or queued, and LED requests bypass the queue and write straight to the port.
 */
#include "platform/kordel.h"

#include <array>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>

#include "platform/basalk.h"
#include "platform/kordel/serial_frame_port.h"

namespace {

// NTSTATUS values kept in an overlapped block's Internal field, as the system keeps them.
constexpr ULONG_PTR kStatusSuccess = 0;
constexpr ULONG_PTR kStatusPending = 0x103;
constexpr ULONG_PTR kStatusCancelled = 0xC0000120;
// The least size of both buffers and the count reported back. Longer buffers are accepted, but
// only their first four bytes are used.
constexpr DWORD kRequestBytes = 4;

struct Driver {
  std::mutex lock;
  // While the lock is free, this is empty whenever a request is pending: OnReport and the state
  // request both pair the two before they let go of the lock.
  std::deque<std::array<BYTE, 2>> reports;  // arrived, waiting to be handed out
  // Belongs to the caller, like the output buffer below. Both must stay alive until the request
  // completes or is cancelled, because the reader thread writes to them.
  OVERLAPPED* pending = nullptr;             // request 11 waiting for a report
  BYTE* pending_output = nullptr;
  CQxSerialFramePort port;  // last member: its reader stops before the rest goes
};

// The open drivers. Never destroyed: a link closed by a static destructor at process end still finds it.
struct OpenDrivers {
  std::mutex lock;
  std::set<Driver*> drivers;
};
OpenDrivers& Drivers() {
  static auto* open = new OpenDrivers;
  return *open;
}

// Compares addresses without following the pointer, so a handle that was closed or never came from
// here gives null instead of being read.
Driver* Find(HANDLE handle) {
  std::lock_guard<std::mutex> hold(Drivers().lock);
  auto found = Drivers().drivers.find(static_cast<Driver*>(handle));
  return found == Drivers().drivers.end() ? nullptr : *found;
}

// Under the driver's lock.
void Complete(Driver& driver, const std::array<BYTE, 2>& report) {
  BYTE* output = driver.pending_output;
  output[0] = 0;
  output[1] = report[0];
  output[2] = report[1];
  output[3] = 0;
  OVERLAPPED* overlapped = driver.pending;
  driver.pending = nullptr;
  driver.pending_output = nullptr;
  overlapped->InternalHigh = kRequestBytes;
  overlapped->Internal = kStatusSuccess;
  SetEvent(overlapped->hEvent);
}

void OnReport(Driver& driver, BYTE status, BYTE connection) {
  std::lock_guard<std::mutex> hold(driver.lock);
  // Goes through the queue even when a request waits, so there is one path and the order of
  // arrival holds.
  driver.reports.push_back({status, connection});
  if (driver.pending) {
    Complete(driver, driver.reports.front());
    driver.reports.pop_front();
  }
}

std::string ConfiguredPort() {
  // The default stands when the key cannot be opened.
  CQxString port(kQxKordelDefaultPort);
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key;
  if (root.OpenSubKey(kQxKordelKey, key, 0)) key.GetValue(kQxKordelPortValue, port);
  return port.str();
}

// Also used for ERROR_IO_PENDING, where FALSE means the request was accepted and is waiting.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

HANDLE KordelCreateFile(LPCSTR name, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  if (!name || lstrcmpiA(name, kQxKordelDriverName) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto* driver = new Driver;
  // Reports may arrive before Open has returned and the handle is listed. OnReport needs only the
  // driver itself, so they are queued for the first request.
  const DWORD error = driver->port.Open(
      ConfiguredPort(), [driver](BYTE status, BYTE connection) { OnReport(*driver, status, connection); });
  // The error is set after the delete, since the clean-up may change the thread's last error.
  if (error) {
    delete driver;
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  std::lock_guard<std::mutex> hold(Drivers().lock);
  Drivers().drivers.insert(driver);
  return driver;
}

BOOL KordelDeviceIoControl(HANDLE handle, DWORD code, LPVOID input, DWORD input_size, LPVOID output,
                           DWORD output_size, LPDWORD returned, LPOVERLAPPED overlapped) {
  Driver* driver = Find(handle);
  if (!driver) return Fail(ERROR_INVALID_HANDLE);
  if (!input || input_size < kRequestBytes || !output || output_size < kRequestBytes)
    return Fail(ERROR_INVALID_PARAMETER);
  DWORD value = 0;
  std::memcpy(&value, input, sizeof value);
  switch (code) {
    case QXKORDEL_NOTIFY_STATE: {
      if (!overlapped || !overlapped->hEvent) return Fail(ERROR_INVALID_PARAMETER);
      std::lock_guard<std::mutex> hold(driver->lock);
      if (driver->pending) return Fail(ERROR_BUSY);
      // Made pending even when a report is already waiting, so that Complete serves both cases.
      // The event is reset before that, because resetting it afterwards would wipe out the
      // completion's signal.
      driver->pending = overlapped;
      driver->pending_output = static_cast<BYTE*>(output);
      overlapped->Internal = kStatusPending;
      overlapped->InternalHigh = 0;
      ResetEvent(overlapped->hEvent);
      if (!driver->reports.empty()) {
        Complete(*driver, driver->reports.front());
        driver->reports.pop_front();
        if (returned) *returned = kRequestBytes;
        return TRUE;
      }
      return Fail(ERROR_IO_PENDING);
    }
    case QXKORDEL_LED_ON:
    case QXKORDEL_LED_OFF: {
      // Switching on packs a frequency above the three LED bits: 41 is frequency 5 and LED 1, as
      // 41 % 8 is 1. Switching off takes the bare code, so 9 is refused there. Values over 0xFF
      // are refused because one byte goes out.
      const DWORD led = code == QXKORDEL_LED_ON ? value % 8 : value;
      if (led < QXKORDEL_LED_FIRST || led > QXKORDEL_LED_BOTH || value > 0xFF) return Fail(ERROR_INVALID_PARAMETER);
      if (const DWORD error = driver->port.Write(static_cast<BYTE>(code), static_cast<BYTE>(value))) return Fail(error);
      std::memset(output, 0, kRequestBytes);
      if (returned) *returned = kRequestBytes;
      return TRUE;
    }
  }
  return Fail(ERROR_INVALID_PARAMETER);
}

BOOL KordelGetOverlappedResult(HANDLE handle, LPOVERLAPPED overlapped, LPDWORD returned, BOOL wait) {
  Driver* driver = Find(handle);
  if (!driver) return Fail(ERROR_INVALID_HANDLE);
  if (!overlapped) return Fail(ERROR_INVALID_PARAMETER);
  // Waits before taking the lock: OnReport needs that lock to complete the request, so holding it
  // here would block both threads for good.
  if (wait) WaitForSingleObject(overlapped->hEvent, INFINITE);
  std::lock_guard<std::mutex> hold(driver->lock);
  if (overlapped->Internal == kStatusPending) return Fail(ERROR_IO_INCOMPLETE);
  if (returned) *returned = static_cast<DWORD>(overlapped->InternalHigh);
  if (overlapped->Internal == kStatusCancelled) return Fail(ERROR_OPERATION_ABORTED);
  return TRUE;
}

BOOL KordelCancelIo(HANDLE handle) {
  Driver* driver = Find(handle);
  if (!driver) return Fail(ERROR_INVALID_HANDLE);
  std::lock_guard<std::mutex> hold(driver->lock);
  // Under the lock a request is ended either by a report or by this, not both. Queued reports are
  // kept, and having nothing pending counts as success.
  if (OVERLAPPED* overlapped = driver->pending) {
    driver->pending = nullptr;
    driver->pending_output = nullptr;
    overlapped->InternalHigh = 0;
    overlapped->Internal = kStatusCancelled;
    SetEvent(overlapped->hEvent);
  }
  return TRUE;
}

BOOL KordelCloseHandle(HANDLE handle) {
  Driver* driver = Find(handle);
  if (!driver) return Fail(ERROR_INVALID_HANDLE);
  // Cancelling first wakes whoever waits on the event, then the handle is unlisted so that new
  // calls fail. The port closes without the driver's lock held, because Close joins the reader,
  // which may be inside OnReport wanting that lock.
  KordelCancelIo(handle);
  {
    std::lock_guard<std::mutex> hold(Drivers().lock);
    Drivers().drivers.erase(driver);
  }
  driver->port.Close();
  delete driver;
  return TRUE;
}
