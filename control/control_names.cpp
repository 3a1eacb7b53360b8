/*
 * Turns the control server's numbers into text and back, without any state. Device types and
 * setting names share one table scanned in both directions, request and reply ids get their number
 * appended, and the message-handling texts are compared literally. An unknown device or setting
 * gives a fallback value instead of an error.
 */
#include "control/control_names.h"

#include <string>

namespace {

struct Named {
  unsigned long value;
  const char* name;
};

// Both directions read these rows, so a new device type needs just one entry here.
constexpr Named kDevices[] = {
    {QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC, "VandrelDigitalGameportMic"},
    {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC, "VandrelAnalogGameportMic"},
    {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC_FSW, "VandrelAnalogGameportMicFsw"},
    {QXCTRL_DEVICE_SERIAL_MIC, "VandrelSerialMic"},
    {QXCTRL_DEVICE_SERIAL_MIC_GP_FSW, "VandrelSerialMicGpFsw"},
    {QXCTRL_DEVICE_GAMEPORT_FSW, "VandrelGameportFsw"},
};

// The array size is deduced, so rows can be added freely; null means no match, and the caller
// supplies the fallback.
template <size_t N>
const char* Find(const Named (&table)[N], unsigned long value) {
  for (const Named& row : table)
    if (row.value == value) return row.name;
  return nullptr;
}

CQxString WithNumber(const std::string& name, unsigned long id) {
  return CQxString(name + " (" + std::to_string(id) + ")");
}

}  // namespace

CQxString QxControlDeviceName(unsigned long type) {
  const char* name = Find(kDevices, type);
  return name ? name : "<none>";
}

unsigned long QxControlDeviceType(const CQxString& name) {
  for (const Named& row : kDevices)
    if (name == row.name) return row.value;
  return QXCTRL_DEVICE_NONE;
}

CQxString QxControlRequestText(unsigned long id) { return WithNumber(QxControlRequestName(id), id); }

CQxString QxControlReplyText(unsigned long id) { return WithNumber(QxControlMessageName(id), id); }

// -1 lies outside both valid values, so a bad text is not mistaken for focus delivery (0).
long QxControlMessageHandlingValue(const CQxString& text) {
  if (text == "0" || text == "QXCTRL_MESSAGEHANDLING_FOCUS") return QXCTRL_MESSAGEHANDLING_FOCUS;
  if (text == "1" || text == "QXCTRL_MESSAGEHANDLING_OPENER") return QXCTRL_MESSAGEHANDLING_OPENER;
  return -1;
}

CQxString QxControlMessageHandlingName(long value) {
  if (value == QXCTRL_MESSAGEHANDLING_FOCUS) return "QXCTRL_MESSAGEHANDLING_FOCUS";
  if (value == QXCTRL_MESSAGEHANDLING_OPENER) return "QXCTRL_MESSAGEHANDLING_OPENER";
  return "UNKNOWN";
}
