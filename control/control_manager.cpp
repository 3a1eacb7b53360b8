/*
 * Serves the clients' control requests and sends device events back to them. A request names its
 * device by a leading id; the manager finds it among the sender's own devices, calls it and
 * replies with the request's function id. Events arrive on the devices' threads, are filtered by
 * the notify state and translated to protocol codes before they go out through the reply object.
 * The device list is shared between both paths and guarded by a recursive lock, and devices are
 * destroyed outside that lock.
 */
#include "control/control_manager.h"

#include <string>

#include "control/control_names.h"
#include "control/control_settings.h"
#include "platform/telvanport/replies.h"

namespace {

// Reads from a copy, leaving the request to be rewound by LookupKnown. A message shorter than four
// bytes gives 0, which no opened device has.
unsigned long LeadingId(CQxMessage& request) {
  CQxMessage copy(request);
  copy.Reset();
  unsigned long id = 0;
  if (copy.Length() >= 4) copy >> id;
  return id;
}

}  // namespace

// Maps the core's button numbers to protocol codes: 6 becomes QXCTRL_BUTTON_PLAY, 8
// QXCTRL_BUTTON_NONE. A number not listed, such as 0 or 14, becomes QXCTRL_BUTTON_UNKNOWN.
unsigned long QxProtocolButton(long core_button) {
  switch (core_button) {
    case -2: return QXCTRL_BUTTON_NO_READING;
    case 1: return QXCTRL_BUTTON_PLAY2;
    case 2: return QXCTRL_BUTTON_FORWARD;
    case 3: return QXCTRL_BUTTON_STOP;
    case 4: return QXCTRL_BUTTON_COMMAND;
    case 5: return QXCTRL_BUTTON_RECORD_STANDBY;
    case 6: return QXCTRL_BUTTON_PLAY;
    case 7: return QXCTRL_BUTTON_RECORD;
    case 8: return QXCTRL_BUTTON_NONE;
    case 9: return QXCTRL_BUTTON_REWIND;
    case 10: return QXCTRL_BUTTON_SPARE_1;
    case 11: return QXCTRL_BUTTON_SPARE_2;
    case 12: return QXCTRL_BUTTON_SPARE_3;
    case 13: return QXCTRL_BUTTON_SPARE_4;
  }
  return QXCTRL_BUTTON_UNKNOWN;
}

// The foot switch needs its own table because the same core number means something else here: 2 is
// rewind and 3 forward, while on the microphone 2 is forward and 3 stop.
unsigned long QxProtocolFSWButton(long core_button) {
  switch (core_button) {
    case -2: return QXCTRL_FSWBUTTON_NO_READING;
    case 2: return QXCTRL_FSWBUTTON_REWIND;
    case 3: return QXCTRL_FSWBUTTON_FORWARD;
    case 7: return QXCTRL_FSWBUTTON_PLAY;
    case 8: return QXCTRL_FSWBUTTON_NONE;
  }
  return QXCTRL_FSWBUTTON_UNKNOWN;
}

CQxControlManager::CQxControlManager(CQxControlReplies::Send send, CQxControlReplies::Trace trace,
                                     long message_handling)
    : m_replies(std::move(send), std::move(trace), message_handling), m_message_handling(message_handling) {
  // Entry 0 stays the placeholder for the manager's whole life. Lookup can therefore return a
  // device in every case, and the loops over real devices start at 1.
  m_devices.push_back(std::make_unique<CQxControlDevice>());
}

CQxControlManager::~CQxControlManager() {
  std::vector<std::unique_ptr<CQxControlDevice>> devices;
  {
    // The list is emptied under the lock but the devices are closed after it is released, so a
    // notification in progress can still take the lock. m_replies is still alive then, as members
    // are destroyed after this body.
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    devices.swap(m_devices);
  }
  // Opened devices first, the placeholder last.
  while (devices.size() > 1) devices.pop_back();
}

// Both the id and the owner must match, so a client cannot reach another client's device by its
// id. If nothing matches, the result is the placeholder, not null; callers test IsValid.
CQxControlDevice* CQxControlManager::Lookup(const CQxTelvanAddress& sender, CQxMessage& request) {
  const unsigned long id = LeadingId(request);
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  for (size_t i = 1; i < m_devices.size(); ++i)
    if (m_devices[i]->GetId() == id && m_devices[i]->GetOwner() == sender) return m_devices[i].get();
  return m_devices[0].get();
}

// For requests that need an existing device: throws instead of returning the placeholder. On
// return the read position is behind the id, so the caller reads its own parameters next.
CQxControlDevice* CQxControlManager::LookupKnown(const CQxTelvanAddress& sender, CQxMessage& request,
                                                const char* function) {
  CQxControlDevice* device = Lookup(sender, request);
  if (!device->IsValid())
    throw CQxSeriousException(kQxControlErrorInvalid, function, "CQxControlManager", "", "invalid id");
  // The request's body goes on after the id.
  request.Reset();
  unsigned long id = 0;
  request >> id;
  return device;
}

void CQxControlManager::Reply(const CQxTelvanAddress& sender, CQxMessage reply) {
  m_replies.OnDone(sender, reply);
}

void CQxControlManager::DoOpen(const CQxTelvanAddress& sender, CQxMessage& request) {
  request.Reset();
  unsigned long type = 0;
  request >> type;
  CQxControlRegistry settings;
  // Type QXCTRL_DEVICE_NONE in a request asks for the device type from the settings.
  if (type == QXCTRL_DEVICE_NONE) type = settings.DeviceType();
  m_replies.LogDebug(QxControlDeviceName(type) + " " + settings.Configuration(type));
  // Opened before the lock is taken. When the open fails, the exception leaves here with the list
  // unchanged and no reply sent.
  auto device = std::make_unique<CQxControlDevice>(type, this, sender);
  CQxControlDevice* opened = device.get();
  unsigned long id = 0;
  {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_devices.push_back(std::move(device));
    id = m_devices.back()->GetId();
  }
  Reply(sender, QxReply(request.GetFunctionID(), id));
  // A connected notification that came during the open was dropped, because the device had no id
  // yet. If the device is connected and none has been passed on since, it is reported here, after
  // the reply that gives the client the id.
  if (opened->IsConnected() && !opened->GetConnectedSent()) {
    CQxTelvanAddress owner(sender);
    m_replies.OnConnected(&owner, id);
  }
}

void CQxControlManager::DoClose(const CQxTelvanAddress& sender, CQxMessage& request) {
  CQxControlDevice* device = LookupKnown(sender, request, "DoClose");
  // Fetched now because the device no longer exists when the reply is built.
  const unsigned long id = device->GetId();
  std::unique_ptr<CQxControlDevice> removed;
  {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (size_t i = 1; i < m_devices.size(); ++i) {
      // Searched again by pointer under the lock, since the position was not kept from the lookup.
      // Once the device is out of the list, Delivers no longer finds it.
      if (m_devices[i].get() == device) {
        removed = std::move(m_devices[i]);
        m_devices.erase(m_devices.begin() + static_cast<long>(i));
        break;
      }
    }
  }
  // Closed outside the lock: closing waits for the device's handler, whose thread may be delivering
  // a notification that needs the lock.
  removed.reset();
  Reply(sender, QxReply(request.GetFunctionID(), id));
}

void CQxControlManager::DoSetEnable(const CQxTelvanAddress& sender, CQxMessage& request) {
  CQxControlDevice* device = LookupKnown(sender, request, "DoSetEnable");
  unsigned long state = 0;
  request >> state;
  // Any other state leaves the setting as it is, and the request is still answered.
  if (state == QXCCORE_ENABLE_ON) device->SetNotify(1);
  else if (state == QXCCORE_ENABLE_OFF) device->SetNotify(0);
  Reply(sender, QxReply(request.GetFunctionID(), device->GetId()));
}

void CQxControlManager::DoGetEnable(const CQxTelvanAddress& sender, CQxMessage& request) {
  CQxControlDevice* device = LookupKnown(sender, request, "DoGetEnable");
  const QXCCORE_ENABLESTATE state = device->GetNotify() ? QXCCORE_ENABLE_ON : QXCCORE_ENABLE_OFF;
  Reply(sender, QxReply(request.GetFunctionID(), device->GetId(), state));
}

void CQxControlManager::DoSetViewMode(const CQxTelvanAddress& sender, CQxMessage& request) {
  CQxControlDevice* device = LookupKnown(sender, request, "DoSetViewMode");
  unsigned long mode = 0;
  request >> mode;
  device->SetViewMode(mode);
  // The reply carries the mode read back from the device, not the one that was asked for.
  Reply(sender, QxReply(request.GetFunctionID(), device->GetId(), device->GetViewMode()));
}

void CQxControlManager::DoGetViewMode(const CQxTelvanAddress& sender, CQxMessage& request) {
  CQxControlDevice* device = LookupKnown(sender, request, "DoGetViewMode");
  Reply(sender, QxReply(request.GetFunctionID(), device->GetId(), device->GetViewMode()));
}

void CQxControlManager::DoSetState(const CQxTelvanAddress& sender, CQxMessage& request) {
  Reply(sender, request);
}

void CQxControlManager::DoGetState(const CQxTelvanAddress& sender, CQxMessage& request) {
  Reply(sender, request);
}

void CQxControlManager::DoGetButton(const CQxTelvanAddress& sender, CQxMessage& request) {
  CQxControlDevice* device = LookupKnown(sender, request, "DoGetButton");
  Reply(sender, QxReply(request.GetFunctionID(), device->GetId(), QxProtocolButton(device->GetButton())));
}

void CQxControlManager::DoGetError(const CQxTelvanAddress& sender, CQxMessage& request) {
  // Uses Lookup so that an unknown id does not throw: it is answered with id 0 and 0xFFFFFFFF. For
  // a known device the value is the core's shared last error, not one kept per device.
  CQxControlDevice* device = Lookup(sender, request);
  CQxMessage reply = QxReply(request.GetFunctionID());
  if (device->IsValid()) reply << device->GetId() << device->GetLastError();
  else reply << 0ul << 0xFFFFFFFFul;
  Reply(sender, reply);
}

void CQxControlManager::DoLEDOn(const CQxTelvanAddress& sender, CQxMessage& request) {
  CQxControlDevice* device = LookupKnown(sender, request, "DoLEDOn");
  unsigned long led = 0, frequency = 0;
  request >> led >> frequency;
  device->LEDOn(led, frequency);
  // Led and frequency are echoed from the request; a refused value has already thrown in LEDOn and
  // gets no reply here.
  Reply(sender, QxReply(request.GetFunctionID(), device->GetId(), led, frequency));
}

void CQxControlManager::DoLEDOff(const CQxTelvanAddress& sender, CQxMessage& request) {
  CQxControlDevice* device = LookupKnown(sender, request, "DoLEDOff");
  unsigned long led = 0;
  request >> led;
  device->LEDOff(led);
  Reply(sender, QxReply(request.GetFunctionID(), device->GetId(), led));
}

// Decides whether a button or foot switch event goes out. With focus handling the answer is yes
// without a look at the device, so the notify state set by DoSetEnable has no effect there.
// Otherwise the device must be in the list with notify on; an event that comes before DoOpen has
// added it is dropped.
bool CQxControlManager::Delivers(unsigned long id) {
  if (m_message_handling == QXCTRL_MESSAGEHANDLING_FOCUS) return true;
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  for (size_t i = 1; i < m_devices.size(); ++i)
    if (m_devices[i]->GetId() == id) return m_devices[i]->GetNotify() != 0;
  return false;
}

void CQxControlManager::OnButtonPressed(const CQxTelvanAddress* owner, unsigned long id, long button) {
  // Logged before the filter and with the core's number, so the log also shows events that are not
  // delivered.
  m_replies.LogDebug("OnButtonPressed() " + std::to_string(button));
  if (Delivers(id)) m_replies.OnButtonPressed(owner, id, QxProtocolButton(button));
}

void CQxControlManager::OnButtonReleased(const CQxTelvanAddress* owner, unsigned long id, long button) {
  m_replies.LogDebug("OnButtonReleased() " + std::to_string(button));
  if (Delivers(id)) m_replies.OnButtonReleased(owner, id, QxProtocolButton(button));
}

void CQxControlManager::OnFSWButtonPressed(const CQxTelvanAddress* owner, unsigned long id, long button) {
  m_replies.LogDebug("OnFSWButtonPressed() " + std::to_string(button));
  if (Delivers(id)) m_replies.OnFSWButtonPressed(owner, id, QxProtocolFSWButton(button));
}

void CQxControlManager::OnFSWButtonReleased(const CQxTelvanAddress* owner, unsigned long id, long button) {
  m_replies.LogDebug("OnFSWButtonReleased() " + std::to_string(button));
  if (Delivers(id)) m_replies.OnFSWButtonReleased(owner, id, QxProtocolFSWButton(button));
}

void CQxControlManager::OnDeviceError(const CQxTelvanAddress* owner, unsigned long id, long code) {
  // Errors and connection changes skip Delivers: they go out even when the client has switched
  // notification off.
  m_replies.OnError(owner, id, code, 0);
}
void CQxControlManager::OnDeviceConnected(const CQxTelvanAddress* owner, unsigned long id) {
  m_replies.OnConnected(owner, id);
}
void CQxControlManager::OnDeviceDisconnected(const CQxTelvanAddress* owner, unsigned long id) {
  m_replies.OnDisconnected(owner, id);
}
void CQxControlManager::OnFSWConnected(const CQxTelvanAddress* owner, unsigned long id) {
  m_replies.OnFSWConnected(owner, id);
}
void CQxControlManager::OnFSWDisconnected(const CQxTelvanAddress* owner, unsigned long id) {
  m_replies.OnFSWDisconnected(owner, id);
}

void CQxControlManager::ActivateFirstDevice() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  if (m_devices.size() < 2) return;
  try {
    // Devices are appended and erased in order, so entry 1 is the one open longest. Activate runs
    // under the lock; as the lock is recursive, a notification raised on this same thread can
    // still enter Delivers.
    m_devices[1]->Activate(1);
  } catch (...) {
  }
}

unsigned long CQxControlManager::CountConnectedDevices() {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  unsigned long count = 0;
  for (size_t i = 1; i < m_devices.size(); ++i) {
    try {
      // A device whose query throws a CQxException counts as not connected and does not stop the
      // count.
      if (m_devices[i]->IsConnected()) ++count;
    } catch (CQxException&) {
    }
  }
  return count;
}

// Compares addresses with !=, not with IsSameClient as CloseDevicesOf does. The placeholder is
// skipped, so an empty manager gives false.
bool CQxControlManager::HasDevicesOfOthers(const CQxTelvanAddress& sender) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  for (size_t i = 1; i < m_devices.size(); ++i)
    if (m_devices[i]->GetOwner() != sender) return true;
  return false;
}

void CQxControlManager::CloseDevicesOf(const CQxTelvanAddress& client) {
  std::vector<std::unique_ptr<CQxControlDevice>> removed;
  {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (size_t i = 1; i < m_devices.size();) {
      // The index moves on only when nothing was erased, because erasing shifts the next device
      // into the same place. If entries 1 and 2 both belong to the client, i stays 1 for both. No
      // reply is sent for these closes.
      if (m_devices[i]->GetOwner().IsSameClient(client)) {
        removed.push_back(std::move(m_devices[i]));
        m_devices.erase(m_devices.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }
  // Closed outside the lock, as in DoClose.
  removed.clear();
}
