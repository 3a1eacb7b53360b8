// The dictation control device's MCI driver (device type "Clavorin", clavorin.dll, entry point
// DriverProc): its commands, flags, parameter blocks and the window message it posts.
//
// Where the buttons come from: the device sits on a COM port, the value "Port" of the key "Clavorin"
// under the system's registry root ("COM1" when missing), opened by MCI_OPEN (which fails with
// MCIERR_HARDWARE when the port cannot be opened). On the wire (9600 baud, 8N1) the device sends two
// bytes per button event: the event code (even codes presses, odd codes releases) and the source (2 the
// foot switch, anything else the microphone). While activated, the driver posts every event to the
// activated window as QXCLV_MSG_EVENT with the event code in the low and the source in the high word of
// lParam; while deactivated, events are dropped. Display and configure go out as two bytes:
// QXCLV_WIRE_DISPLAY and the display code, QXCLV_WIRE_CONFIGURE and 0.
//
// Parameter blocks are what the commands pass, without a callback field; window handles travel as
// their 32-bit values.
#ifndef PLATFORM_CLAVORIN_H
#define PLATFORM_CLAVORIN_H

#include <windows.h>

inline constexpr const char* kQxClavorinDeviceType = "Clavorin";
inline constexpr const char* kQxClavorinKey = "Clavorin";
inline constexpr const char* kQxClavorinPortValue = "Port";
inline constexpr const char* kQxClavorinDefaultPort = "COM1";

enum QXCLV_COMMAND : UINT {
  QXCLV_CONTROL_ACTIVATE = 3072,    // QXCLV_WINDOW_PARMS: the window that gets the events (0: none)
  QXCLV_CONTROL_DEACTIVATE = 3073,  // QXCLV_WINDOW_PARMS (0)
  QXCLV_CONTROL_CONFIGURE = 3074,   // QXCLV_WINDOW_PARMS (0)
  QXCLV_CONTROL_DISPLAY = 3075,     // QXCLV_DISPLAY_PARMS with QXCLV_DISPLAY_CODE
};
enum QXCLV_FLAG : DWORD { QXCLV_DISPLAY_CODE = 0x10000 };

// Posted to the activated window for each button event.
inline constexpr UINT QXCLV_MSG_EVENT = 1792;
inline constexpr WORD kQxClavorinFootSwitchSource = 2;

// The command bytes on the wire.
enum QXCLV_WIRE : BYTE { QXCLV_WIRE_CONFIGURE = 0x43, QXCLV_WIRE_DISPLAY = 0x44 };

#pragma pack(push, 1)
struct QXCLV_WINDOW_PARMS {
  DWORD dwWindow;
};
struct QXCLV_DISPLAY_PARMS {
  DWORD dwReserved;
  DWORD dwCode;
};
#pragma pack(pop)

#endif  // PLATFORM_CLAVORIN_H
