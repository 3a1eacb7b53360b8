// Values of the control server's protocol and of its control core: device types, notifications, view
// modes, LEDs, buttons, and the error codes the server and core raise. On the wire every value is a
// 32-bit little-endian number.
#ifndef CONTROL_CONTROL_TYPES_H
#define CONTROL_CONTROL_TYPES_H

enum QXCTRL_DEVICE {
  QXCTRL_DEVICE_NONE = 0,
  QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC = 1,
  QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC = 2,
  QXCTRL_DEVICE_SERIAL_MIC = 3,
  QXCTRL_DEVICE_SERIAL_MIC_GP_FSW = 4,
  QXCTRL_DEVICE_GAMEPORT_FSW = 5,
  QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC_FSW = 6,
};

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

enum QXCCORE_ENABLESTATE { QXCCORE_ENABLE_ON = 1, QXCCORE_ENABLE_OFF = 2 };
// The protocol's notification values of request 3 are the same numbers.
using QXCTRL_NOTIFICATION = QXCCORE_ENABLESTATE;

// Core button codes: -2 none or unknown, 1 to 13 buttons; 8 is "no button pressed" of the gameport.
inline constexpr long kQxCoreNoButton = -2;

// Protocol request ids (application to "SRV_CONTROL").
enum QXTOCTRL_COMMAND {
  QXTOCTRL_INVALID = 0,
  QXTOCTRL_OPEN = 1,
  QXTOCTRL_CLOSE = 2,
  QXTOCTRL_SET_NOTIFICATION = 3,
  QXTOCTRL_GET_NOTIFICATION = 4,
  QXTOCTRL_SET_VIEWMODE = 5,
  QXTOCTRL_GET_VIEWMODE = 6,
  QXTOCTRL_SET_STATE = 7,
  QXTOCTRL_GET_STATE = 8,
  QXTOCTRL_GET_BUTTON = 9,
  QXTOCTRL_GET_ERROR = 11,
  QXTOCTRL_LED_ON = 12,
  QXTOCTRL_LED_OFF = 13,
  QXTOCTRL_SHUTDOWN = 14,
};

// Replies and events (server to application). Error replies carry request id + 13, or 32; those of
// request 14 carry 40, since 14 + 13 is the shut-down notice's id.
enum QXFROMCTRL_COMMAND {
  QXFROMCTRL_SHUTDOWN_NOTICE = 27,
  QXFROMCTRL_NEW_STATE = 29,
  QXFROMCTRL_BUTTON_PRESSED = 30,
  QXFROMCTRL_FSW_BUTTON_PRESSED = 31,
  QXFROMCTRL_NOT_SUPPORTED = 32,
  QXFROMCTRL_STATE_RELEASED = 33,
  QXFROMCTRL_BUTTON_RELEASED = 34,
  QXFROMCTRL_FSW_BUTTON_RELEASED = 35,
  QXFROMCTRL_CONNECTED = 36,
  QXFROMCTRL_DISCONNECTED = 37,
  QXFROMCTRL_FSW_CONNECTED = 38,
  QXFROMCTRL_FSW_DISCONNECTED = 39,
  QXFROMCTRL_SHUTDOWN_REFUSED = 40,
};
inline constexpr unsigned long kQxControlErrorReplyOffset = 13;
// Device id of events sent to the focus holder.
inline constexpr unsigned long kQxControlFocusDeviceId = 0xFFFFFFFFul;

// Error codes.
inline constexpr unsigned long kQxControlErrorGeneral = 1;
inline constexpr unsigned long kQxControlErrorInvalid = 13;        // unknown device id or value out of range
inline constexpr unsigned long kQxControlErrorNotOpen = 15;        // core handle not open
inline constexpr unsigned long kQxControlErrorNotSupported = 18;   // request not supported
inline constexpr unsigned long kQxControlErrorNoShell = 39;        // device type without a device shell
inline constexpr unsigned long kQxControlErrorJoystick = 51;       // joystick reading failed
inline constexpr unsigned long kQxControlErrorInstallation = 106;  // installation check failed
// A client asked to shut the server down while devices of other clients are open.
inline constexpr unsigned long kQxControlErrorInUse = 3996;
inline constexpr unsigned long kQxControlErrorRegister = 3997;
inline constexpr unsigned long kQxControlErrorUnregister = 3998;
inline constexpr unsigned long kQxControlErrorSerialDriver = 3999;
inline constexpr unsigned long kQxControlErrorMciBase = 13000;

// Message-handling values: events to the opener of a device, or to the holder of the server's focus.
enum QXCTRL_MESSAGEHANDLING { QXCTRL_MESSAGEHANDLING_FOCUS = 0, QXCTRL_MESSAGEHANDLING_OPENER = 1 };

#endif  // CONTROL_CONTROL_TYPES_H
