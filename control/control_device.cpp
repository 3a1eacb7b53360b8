/*
 * Wraps one core handle in an object with a protocol id. Calls go down through the core functions,
 * and a 0 result becomes an exception carrying the core's last error. Notifications come up
 * through a static callback, which finds the object through the user data pointer and passes the
 * event on with owner and id. Ids come from a process-wide list under its own lock; a device takes
 * one after its open succeeded and gives it back after its close.
 */
#include "control/control_device.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "control/control_core.h"

namespace {

// The ids in use, sorted; entry 0 belongs to the placeholder.
std::mutex the_ids_lock;
std::vector<unsigned long> the_ids;

// Without gaps entry i holds i, so the first entry larger than its index marks the lowest free id.
// With 0, 1, 3 in use, entry 2 holds 3, so 2 is taken and inserted there; with 0, 1, 2 the id is
// the size, 3. Inserting at index id keeps the list sorted.
unsigned long AllocateId() {
  std::lock_guard<std::mutex> hold(the_ids_lock);
  if (the_ids.empty()) the_ids.push_back(0);
  unsigned long id = static_cast<unsigned long>(the_ids.size());
  for (unsigned long i = 1; i < the_ids.size(); ++i) {
    if (the_ids[i] > i) {
      id = i;
      break;
    }
  }
  the_ids.insert(the_ids.begin() + id, id);
  return id;
}

void FreeId(unsigned long id) {
  std::lock_guard<std::mutex> hold(the_ids_lock);
  // The search starts at entry 1 so that the placeholder's 0 stays; the min keeps the start inside
  // an empty list.
  auto found = std::find(the_ids.begin() + std::min<size_t>(1, the_ids.size()), the_ids.end(), id);
  if (found != the_ids.end()) the_ids.erase(found);
}

void Raise(const char* function) {
  // Reads the shared last error, so it must run straight after the failed call, before another
  // core call can replace the code.
  throw CQxSeriousException(static_cast<unsigned long>(QXCCoreGetLastError()), function, "CQxControlDevice", "", "");
}

}  // namespace

CQxControlDevice::CQxControlDevice() {
  std::lock_guard<std::mutex> hold(the_ids_lock);
  if (the_ids.empty()) the_ids.push_back(0);
}

CQxControlDevice::CQxControlDevice(unsigned long type, CQxControlDeviceEvents* manager, const CQxTelvanAddress& owner)
    : m_manager(manager), m_type(type), m_owner(owner) {
  // When the open fails, the exception leaves the constructor before an id is taken, so nothing
  // has to be given back.
  if (!QXCCoreOpen(&m_handle, type, &OnCoreNotification, this)) Raise("QXCCoreOpen");
  m_id = AllocateId();
}

CQxControlDevice::~CQxControlDevice() {
  if (m_id == 0) return;
  // The id is freed only after the close, so a new device cannot get it while this one may still
  // report under it.
  QXCCoreClose(&m_handle);
  FreeId(m_id);
}

long CQxControlDevice::GetButton() const {
  long button = kQxCoreNoButton;
  if (!QXCCoreGetButton(m_handle, &button)) Raise("QXCCoreGetButton");
  return button;
}
void CQxControlDevice::SetViewMode(unsigned long mode) {
  if (!QXCCoreSetViewMode(m_handle, mode)) Raise("QXCCoreSetViewMode");
}
unsigned long CQxControlDevice::GetViewMode() const {
  unsigned long mode = 0;
  if (!QXCCoreGetViewMode(m_handle, &mode)) Raise("QXCCoreGetViewMode");
  return mode;
}
void CQxControlDevice::Activate(unsigned long flag) {
  if (!QXCCoreActivate(m_handle, flag)) Raise("QXCCoreActivate");
}
void CQxControlDevice::LEDOn(unsigned long led, unsigned long frequency) {
  if (!QXCCoreLEDOn(m_handle, led, frequency)) Raise("QXCCoreLEDOn");
}
void CQxControlDevice::LEDOff(unsigned long led) {
  if (!QXCCoreLEDOff(m_handle, led)) Raise("QXCCoreLEDOff");
}
unsigned long CQxControlDevice::IsConnected() const {
  // Must start at 0: the core leaves it unwritten when the handle has no shell.
  unsigned long connected = 0;
  if (!QXCCoreIsConnected(m_handle, &connected)) Raise("QXCCoreIsConnected");
  return connected;
}
long CQxControlDevice::GetLastError() const { return QXCCoreGetLastError(); }

void CQxControlDevice::OnCoreNotification(void*, unsigned long notification, long value, void* user_data) {
  auto* self = static_cast<CQxControlDevice*>(user_data);
  CQxControlDeviceEvents* m = self->m_manager;
  // The id is taken once the open returned; a notification during the open has no device to name yet.
  if (!m || self->m_id == 0) return;
  const CQxTelvanAddress* owner = &self->m_owner;
  switch (notification) {
    case QXCCORE_NOTIFY_ERROR: m->OnDeviceError(owner, self->m_id, value); break;
    case QXCCORE_NOTIFY_BUTTON_PRESSED: m->OnButtonPressed(owner, self->m_id, value); break;
    case QXCCORE_NOTIFY_BUTTON_RELEASED: m->OnButtonReleased(owner, self->m_id, value); break;
    case QXCCORE_NOTIFY_FSW_PRESSED: m->OnFSWButtonPressed(owner, self->m_id, value); break;
    case QXCCORE_NOTIFY_FSW_RELEASED: m->OnFSWButtonReleased(owner, self->m_id, value); break;
    case QXCCORE_NOTIFY_CONNECTED:
      // Set before the manager is told; DoOpen reads it to decide whether it must report the
      // connection itself.
      self->m_connected_sent = 1;
      m->OnDeviceConnected(owner, self->m_id);
      break;
    case QXCCORE_NOTIFY_DISCONNECTED: m->OnDeviceDisconnected(owner, self->m_id); break;
    case QXCCORE_NOTIFY_FSW_CONNECTED: m->OnFSWConnected(owner, self->m_id); break;
    case QXCCORE_NOTIFY_FSW_DISCONNECTED: m->OnFSWDisconnected(owner, self->m_id); break;
  }
}
