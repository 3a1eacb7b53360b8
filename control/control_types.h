// Values of the control core and the server's settings: core notifications, button codes
// and message handling. The protocol's ids, device types, body values and error codes are in the protocol
// header.
#ifndef CONTROL_CONTROL_TYPES_H
#define CONTROL_CONTROL_TYPES_H

#include "protocols/control_protocol.h"

enum QXCCORE_NOTIFICATION {
  QXCCORE_NOTIFY_ERROR = 0,
  QXCCORE_NOTIFY_BUTTON_PRESSED = 1,
  QXCCORE_NOTIFY_BUTTON_RELEASED = 2,
  QXCCORE_NOTIFY_FSW_PRESSED = 3,
  QXCCORE_NOTIFY_FSW_RELEASED = 4,
  QXCCORE_NOTIFY_CONNECTED = 5,
  QXCCORE_NOTIFY_DISCONNECTED = 6,
  QXCCORE_NOTIFY_FSW_CONNECTED = 7,
  QXCCORE_NOTIFY_FSW_DISCONNECTED = 8,
};

// Core button codes: -2 none or unknown, 1 to 13 buttons; 8 is "no button pressed" of the gameport.
inline constexpr long kQxCoreNoButton = -2;

// Message-handling values: events to the opener of a device, or to the holder of the server's focus.
enum QXCTRL_MESSAGEHANDLING { QXCTRL_MESSAGEHANDLING_FOCUS = 0, QXCTRL_MESSAGEHANDLING_OPENER = 1 };

#endif  // CONTROL_CONTROL_TYPES_H
