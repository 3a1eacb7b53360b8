// CQxControlDevice: one device a client opened through the server. It owns one control-core handle,
// carries the small protocol id (lowest free from 1, process-wide) and the opener's address, and
// passes the core's notifications to the control manager's event face. Core failures become serious exceptions with
// the core's last error as code.
#ifndef CONTROL_CONTROL_DEVICE_H
#define CONTROL_CONTROL_DEVICE_H

#include <memory>

#include "platform/telvancore.h"

// Where a device passes its core's notifications (core button codes): the control manager. Called
// from the devices' threads.
class CQxControlDeviceEvents {
 public:
  virtual ~CQxControlDeviceEvents() = default;
  virtual void OnButtonPressed(const CQxTelvanAddress* owner, unsigned long id, long button) = 0;
  virtual void OnButtonReleased(const CQxTelvanAddress* owner, unsigned long id, long button) = 0;
  virtual void OnFSWButtonPressed(const CQxTelvanAddress* owner, unsigned long id, long button) = 0;
  virtual void OnFSWButtonReleased(const CQxTelvanAddress* owner, unsigned long id, long button) = 0;
  virtual void OnDeviceError(const CQxTelvanAddress* owner, unsigned long id, long code) = 0;
  virtual void OnDeviceConnected(const CQxTelvanAddress* owner, unsigned long id) = 0;
  virtual void OnDeviceDisconnected(const CQxTelvanAddress* owner, unsigned long id) = 0;
  virtual void OnFSWConnected(const CQxTelvanAddress* owner, unsigned long id) = 0;
  virtual void OnFSWDisconnected(const CQxTelvanAddress* owner, unsigned long id) = 0;
};

class CQxControlDevice : public CQxObject {
 public:
  // The placeholder: opens nothing, id 0.
  CQxControlDevice();
  // Opens type through the core and takes an id; raises the core's code when the open fails.
  CQxControlDevice(unsigned long type, CQxControlDeviceEvents* manager, const CQxTelvanAddress& owner);
  // Closes the core handle and frees the id.
  ~CQxControlDevice() override;
  CQxControlDevice(const CQxControlDevice&) = delete;
  CQxControlDevice& operator=(const CQxControlDevice&) = delete;
  CQxString GetObjectType() const override { return "CQxControlDevice"; }

  long GetButton() const;
  void SetViewMode(unsigned long mode);
  unsigned long GetViewMode() const;
  void Activate(unsigned long flag);
  void LEDOn(unsigned long led, unsigned long frequency);
  void LEDOff(unsigned long led);
  unsigned long IsConnected() const;
  long GetLastError() const;

  unsigned long GetId() const { return m_id; }
  bool IsValid() const { return m_id != 0; }
  unsigned long GetType() const { return m_type; }
  const CQxTelvanAddress& GetOwner() const { return m_owner; }
  void SetNotify(unsigned long on) { m_notify = on; }
  unsigned long GetNotify() const { return m_notify; }
  unsigned long GetConnectedSent() const { return m_connected_sent; }

 private:
  static void OnCoreNotification(void* handle, unsigned long notification, long value, void* user_data);

  void* m_handle = nullptr;
  unsigned long m_id = 0;
  CQxControlDeviceEvents* m_manager = nullptr;
  unsigned long m_type = 0;
  CQxTelvanAddress m_owner;
  unsigned long m_notify = 1;
  unsigned long m_connected_sent = 0;
};

#endif  // CONTROL_CONTROL_DEVICE_H
