// The serial dictation microphone's driver "KORDEL": opened by name like a device driver, it reads the
// microphone's reports from a COM port and answers device requests (state notification, LEDs).
//
// The microphone on the wire (9600 baud, 8 data bits, no parity, one stop bit): every report is two
// bytes, the button status (bit 0 pressed, bits 1 to 7 the serial button code) and the connection
// state (0 disconnected, other connected). LED requests go out as two bytes: the request code (13 on,
// 14 off) and the low byte of the request's input.
//
// The port is the value "Port" of the key "Kordel" under the system's registry root ("COM2" when
// missing), read when the driver is opened.
//
// Request 11 (state notification) is overlapped: it completes with exactly one report, in the order the
// reports came; reports that arrive while no request is pending wait for the next one, so none is lost.
// Its output holds the status in byte 1 and the connection state in byte 2. Issue it again after each
// completion. Requests 13 and 14 are synchronous.
#ifndef PLATFORM_KORDEL_H
#define PLATFORM_KORDEL_H

#include <windows.h>

inline constexpr const char* kQxKordelDriverName = "\\\\.\\KORDEL.VXD";
inline constexpr const char* kQxKordelKey = "Kordel";
inline constexpr const char* kQxKordelPortValue = "Port";
inline constexpr const char* kQxKordelDefaultPort = "COM2";

enum QXKORDEL_REQUEST : DWORD {
  QXKORDEL_NOTIFY_STATE = 11,  // in 4 bytes (0), out 4 bytes; overlapped with an event
  QXKORDEL_LED_ON = 13,        // in 4 bytes: frequency * 8 + LED code; out 4 bytes
  QXKORDEL_LED_OFF = 14,       // in 4 bytes: LED code; out 4 bytes
};
// LED codes of the driver.
enum QXKORDEL_LED : DWORD { QXKORDEL_LED_FIRST = 1, QXKORDEL_LED_SECOND = 2, QXKORDEL_LED_BOTH = 3 };

// Like CreateFileA on the driver's name; any other name fails with ERROR_FILE_NOT_FOUND. Opens the
// configured COM port; its error when that fails (INVALID_HANDLE_VALUE, last error set).
HANDLE KordelCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                        DWORD flags, HANDLE template_file);
// Like DeviceIoControl. Request 11 needs an overlapped block with an event and returns FALSE with
// ERROR_IO_PENDING unless a report is waiting; only one may be pending. Bad sizes, codes or LEDs fail
// with ERROR_INVALID_PARAMETER and touch nothing.
BOOL KordelDeviceIoControl(HANDLE driver, DWORD code, LPVOID input, DWORD input_size, LPVOID output,
                           DWORD output_size, LPDWORD returned, LPOVERLAPPED overlapped);
// Like GetOverlappedResult for a request of the driver; a cancelled request fails with
// ERROR_OPERATION_ABORTED.
BOOL KordelGetOverlappedResult(HANDLE driver, LPOVERLAPPED overlapped, LPDWORD returned, BOOL wait);
// Ends the pending request, if any, as cancelled (its event is signalled).
BOOL KordelCancelIo(HANDLE driver);
// Cancels what is pending, closes the port and frees the driver handle.
BOOL KordelCloseHandle(HANDLE driver);

#endif  // PLATFORM_KORDEL_H
