// Readable names of the control server's values: device types (also the DeviceName setting's texts),
// request and reply ids for the debug lines, and the MessageHandling setting's texts.
#ifndef CONTROL_CONTROL_NAMES_H
#define CONTROL_CONTROL_NAMES_H

#include "control/control_types.h"
#include "platform/basalk/qx_string.h"

// "VandrelDigitalGameportMic" and so on; "<none>" for type 0 and any unknown type.
CQxString QxControlDeviceName(unsigned long type);
// The DeviceName table: exact comparison, anything unknown gives 0.
unsigned long QxControlDeviceType(const CQxString& name);
// The protocol's names with the number, for the debug lines: "QXTOCTRL_OPEN (1)", "QXTOCTRL_UNKNOWN (10)".
CQxString QxControlRequestText(unsigned long id);
// "QXFROMCTRL_BUTTON_PRESSED (30)", error replies as "QXFROMCTRL_ERROR_OPEN (14)".
CQxString QxControlReplyText(unsigned long id);
// "QXCTRL_MESSAGEHANDLING_FOCUS" or "0" give 0, "QXCTRL_MESSAGEHANDLING_OPENER" or "1" give 1;
// anything else -1.
long QxControlMessageHandlingValue(const CQxString& text);
CQxString QxControlMessageHandlingName(long value);

#endif  // CONTROL_CONTROL_NAMES_H
