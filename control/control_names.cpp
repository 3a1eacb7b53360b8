#include "control/control_names.h"

#include <string>

namespace {

struct Named {
  unsigned long value;
  const char* name;
};

constexpr Named kDevices[] = {
    {QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC, "VandrelDigitalGameportMic"},
    {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC, "VandrelAnalogGameportMic"},
    {QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC_FSW, "VandrelAnalogGameportMicFsw"},
    {QXCTRL_DEVICE_SERIAL_MIC, "VandrelSerialMic"},
    {QXCTRL_DEVICE_SERIAL_MIC_GP_FSW, "VandrelSerialMicGpFsw"},
    {QXCTRL_DEVICE_GAMEPORT_FSW, "VandrelGameportFsw"},
};

constexpr Named kRequests[] = {
    {QXTOCTRL_INVALID, "QXTOCTRL_INVALID"},
    {QXTOCTRL_OPEN, "QXTOCTRL_OPEN"},
    {QXTOCTRL_CLOSE, "QXTOCTRL_CLOSE"},
    {QXTOCTRL_SET_NOTIFICATION, "QXTOCTRL_SET_NOTIFICATION"},
    {QXTOCTRL_GET_NOTIFICATION, "QXTOCTRL_GET_NOTIFICATION"},
    {QXTOCTRL_SET_VIEWMODE, "QXTOCTRL_SET_VIEWMODE"},
    {QXTOCTRL_GET_VIEWMODE, "QXTOCTRL_GET_VIEWMODE"},
    {QXTOCTRL_SET_STATE, "QXTOCTRL_SET_STATE"},
    {QXTOCTRL_GET_STATE, "QXTOCTRL_GET_STATE"},
    {QXTOCTRL_GET_BUTTON, "QXTOCTRL_GET_BUTTON"},
    {QXTOCTRL_GET_ERROR, "QXTOCTRL_GET_ERROR"},
    {QXTOCTRL_LED_ON, "QXTOCTRL_LED_ON"},
    {QXTOCTRL_LED_OFF, "QXTOCTRL_LED_OFF"},
    {QXTOCTRL_SHUTDOWN, "QXTOCTRL_SHUTDOWN"},
};

constexpr Named kReplies[] = {
    {QXFROMCTRL_SHUTDOWN_NOTICE, "QXFROMCTRL_SHUTDOWN_NOTICE"},
    {QXFROMCTRL_NEW_STATE, "QXFROMCTRL_NEW_STATE"},
    {QXFROMCTRL_BUTTON_PRESSED, "QXFROMCTRL_BUTTON_PRESSED"},
    {QXFROMCTRL_FSW_BUTTON_PRESSED, "QXFROMCTRL_FSW_BUTTON_PRESSED"},
    {QXFROMCTRL_NOT_SUPPORTED, "QXFROMCTRL_NOT_SUPPORTED"},
    {QXFROMCTRL_STATE_RELEASED, "QXFROMCTRL_STATE_RELEASED"},
    {QXFROMCTRL_BUTTON_RELEASED, "QXFROMCTRL_BUTTON_RELEASED"},
    {QXFROMCTRL_FSW_BUTTON_RELEASED, "QXFROMCTRL_FSW_BUTTON_RELEASED"},
    {QXFROMCTRL_CONNECTED, "QXFROMCTRL_CONNECTED"},
    {QXFROMCTRL_DISCONNECTED, "QXFROMCTRL_DISCONNECTED"},
    {QXFROMCTRL_FSW_CONNECTED, "QXFROMCTRL_FSW_CONNECTED"},
    {QXFROMCTRL_FSW_DISCONNECTED, "QXFROMCTRL_FSW_DISCONNECTED"},
};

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

CQxString QxControlRequestName(unsigned long id) {
  const char* name = Find(kRequests, id);
  return WithNumber(name ? name : "QXTOCTRL_UNKNOWN", id);
}

CQxString QxControlReplyName(unsigned long id) {
  if (const char* name = Find(kReplies, id)) return WithNumber(name, id);
  if (id > kQxControlErrorReplyOffset) {
    if (const char* request = Find(kRequests, id - kQxControlErrorReplyOffset)) {
      std::string text = request;
      return WithNumber("QXFROMCTRL_ERROR_" + text.substr(text.find('_') + 1), id);
    }
  }
  // Replies carry the request's own id.
  if (const char* request = Find(kRequests, id)) return WithNumber(request, id);
  return WithNumber("QXFROMCTRL_UNKNOWN", id);
}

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
