// The control server's protocol ("SRV_CONTROL"): request ids (a reply carries its request's id), the
// events and notices the server sends, the error replies and their codes. Every value of a body is a
// u32 little-endian number; requests but 1 and 14 start with the device id that request 1 returned.
// Error replies carry (leading value, code, request id) under the request id + kQxControlErrorReplyOffset,
// QXFROMCTRL_NOT_SUPPORTED for code 18, and QXFROMCTRL_SHUTDOWN_REFUSED for request 14 (14 + 13 would be
// the shut-down notice's id).
#ifndef PROTOCOLS_CONTROL_PROTOCOL_H
#define PROTOCOLS_CONTROL_PROTOCOL_H

inline constexpr const char* kQxControlServerName = "SRV_CONTROL";

// Device types, the body of request 1 (0: the configured type).
enum QXCTRL_DEVICE : unsigned long {
  QXCTRL_DEVICE_NONE = 0,
  QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC = 1,
  QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC = 2,
  QXCTRL_DEVICE_SERIAL_MIC = 3,
  QXCTRL_DEVICE_SERIAL_MIC_GP_FSW = 4,
  QXCTRL_DEVICE_GAMEPORT_FSW = 5,
  QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC_FSW = 6,
};

// Button codes of events 29 to 35 and request 9 (QXCTRL_BUTTON and QXCTRL_STATE: the microphone's;
// QXCTRL_FSWBUTTON: the foot switch's). The server maps its devices' readings onto these numbers; what a
// button means is the clients' to decide, and this table is that decision for the whole system.
//
//   code  microphone (pressed / released)          foot switch (pressed / released)
//   98    no reading                                no reading
//   99    a reading without a button                a reading without a button
//   100   no button held (gameport release)         no pedal held
//   101   record                                    play / play released
//   102   play                                      stop / stop released
//   103   stop                                      forward / forward released
//   104   forward / forward released                rewind / rewind released
//   105   rewind / rewind released                  -
//   106   record standby                            -
//   107   command / command off                     -
//   108   second play button                        -
//   109-112  no meaning                             -
//
// Why: a client's button handlers come in a fixed order (record, play, stop, forward, rewind, record
// standby, command, second play, then six spare; for releases forward, rewind, a spare, command, then
// six spare; for the foot switch play, stop, forward, rewind pressed and again released). The codes
// with a button start at 101, so the pressed handlers take 101 onwards in their order. The release
// handlers then line up with the pressed ones only when they start at 104 (forward, rewind, record
// standby's spare slot, command), which is why releases of record, play and stop mean nothing. The
// foot switch's handlers take 101 onwards the same way: the gameport switch's first pedal (104)
// rewinds, its second (101) plays and both together (103) wind forward, as on a transcription pedal;
// a held pedal acts until it is released.
enum QXCTRL_BUTTON : unsigned long {
  QXCTRL_BUTTON_NO_READING = 98,
  QXCTRL_BUTTON_UNKNOWN = 99,
  QXCTRL_BUTTON_NONE = 100,
  QXCTRL_BUTTON_RECORD = 101,
  QXCTRL_BUTTON_PLAY = 102,
  QXCTRL_BUTTON_STOP = 103,
  QXCTRL_BUTTON_FORWARD = 104,
  QXCTRL_BUTTON_REWIND = 105,
  QXCTRL_BUTTON_RECORD_STANDBY = 106,
  QXCTRL_BUTTON_COMMAND = 107,
  QXCTRL_BUTTON_PLAY2 = 108,
  QXCTRL_BUTTON_SPARE_1 = 109,
  QXCTRL_BUTTON_SPARE_2 = 110,
  QXCTRL_BUTTON_SPARE_3 = 111,
  QXCTRL_BUTTON_SPARE_4 = 112,
};
enum QXCTRL_FSWBUTTON : unsigned long {
  QXCTRL_FSWBUTTON_NO_READING = 98,
  QXCTRL_FSWBUTTON_UNKNOWN = 99,
  QXCTRL_FSWBUTTON_NONE = 100,
  QXCTRL_FSWBUTTON_PLAY = 101,
  QXCTRL_FSWBUTTON_STOP = 102,
  QXCTRL_FSWBUTTON_FORWARD = 103,
  QXCTRL_FSWBUTTON_REWIND = 104,
};

// Notification states, the body of request 3 and the reply of request 4 (the control core's enable states).
enum QXCCORE_ENABLESTATE : unsigned long { QXCCORE_ENABLE_ON = 1, QXCCORE_ENABLE_OFF = 2 };
using QXCTRL_NOTIFICATION = QXCCORE_ENABLESTATE;

// View modes, the body of request 5 and the reply of request 6: 0 to 14, what each shows is the device's
// (its view-mode handler's); a device starts in, and shows when it is closed, the rest mode.
inline constexpr unsigned long kQxControlViewModeLast = 14;
inline constexpr unsigned long kQxControlViewModeRest = 1;

// Requests (application to "SRV_CONTROL").
enum QXTOCTRL_COMMAND : unsigned long {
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

// Events and notices (server to application) besides the replies.
enum QXFROMCTRL_COMMAND : unsigned long {
  QXFROMCTRL_SHUTDOWN_NOTICE = 27,  // body: the requester's address (empty when the broker caused it)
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
  QXFROMCTRL_SHUTDOWN_REFUSED = 40,  // the error reply of request 14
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

// "QXTOCTRL_OPEN" and so on; "QXTOCTRL_UNKNOWN" for any other id.
inline const char* QxControlRequestName(unsigned long id) {
  switch (id) {
#define QX_NAME(n) \
  case n: return #n;
    QX_NAME(QXTOCTRL_INVALID) QX_NAME(QXTOCTRL_OPEN) QX_NAME(QXTOCTRL_CLOSE) QX_NAME(QXTOCTRL_SET_NOTIFICATION)
    QX_NAME(QXTOCTRL_GET_NOTIFICATION) QX_NAME(QXTOCTRL_SET_VIEWMODE) QX_NAME(QXTOCTRL_GET_VIEWMODE)
    QX_NAME(QXTOCTRL_SET_STATE) QX_NAME(QXTOCTRL_GET_STATE) QX_NAME(QXTOCTRL_GET_BUTTON) QX_NAME(QXTOCTRL_GET_ERROR)
    QX_NAME(QXTOCTRL_LED_ON) QX_NAME(QXTOCTRL_LED_OFF) QX_NAME(QXTOCTRL_SHUTDOWN)
#undef QX_NAME
  }
  return "QXTOCTRL_UNKNOWN";
}

// The name of a message the server sends: an event or notice by its name, an error reply as
// "QXFROMCTRL_ERROR_" and its request's name ("QXFROMCTRL_ERROR_OPEN"), else the request a reply
// answers; "QXFROMCTRL_UNKNOWN" for any other id.
inline const char* QxControlMessageName(unsigned long id) {
  switch (id) {
#define QX_NAME(n) \
  case n: return #n;
    QX_NAME(QXFROMCTRL_SHUTDOWN_NOTICE) QX_NAME(QXFROMCTRL_NEW_STATE) QX_NAME(QXFROMCTRL_BUTTON_PRESSED)
    QX_NAME(QXFROMCTRL_FSW_BUTTON_PRESSED) QX_NAME(QXFROMCTRL_NOT_SUPPORTED) QX_NAME(QXFROMCTRL_STATE_RELEASED)
    QX_NAME(QXFROMCTRL_BUTTON_RELEASED) QX_NAME(QXFROMCTRL_FSW_BUTTON_RELEASED) QX_NAME(QXFROMCTRL_CONNECTED)
    QX_NAME(QXFROMCTRL_DISCONNECTED) QX_NAME(QXFROMCTRL_FSW_CONNECTED) QX_NAME(QXFROMCTRL_FSW_DISCONNECTED)
    QX_NAME(QXFROMCTRL_SHUTDOWN_REFUSED)
#undef QX_NAME
  }
  switch (id >= kQxControlErrorReplyOffset ? id - kQxControlErrorReplyOffset : 0) {
#define QX_ERROR_NAME(n) \
  case QXTOCTRL_##n: return "QXFROMCTRL_ERROR_" #n;
    QX_ERROR_NAME(OPEN) QX_ERROR_NAME(CLOSE) QX_ERROR_NAME(SET_NOTIFICATION) QX_ERROR_NAME(GET_NOTIFICATION)
    QX_ERROR_NAME(SET_VIEWMODE) QX_ERROR_NAME(GET_VIEWMODE) QX_ERROR_NAME(SET_STATE) QX_ERROR_NAME(GET_STATE)
    QX_ERROR_NAME(GET_BUTTON) QX_ERROR_NAME(GET_ERROR) QX_ERROR_NAME(LED_ON) QX_ERROR_NAME(LED_OFF)
#undef QX_ERROR_NAME
    default: break;
  }
  if (id != QXTOCTRL_INVALID && id < QXTOCTRL_SHUTDOWN) return QxControlRequestName(id);
  return "QXFROMCTRL_UNKNOWN";
}

#endif  // PROTOCOLS_CONTROL_PROTOCOL_H
