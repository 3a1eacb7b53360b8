// CQxControlManager: the devices clients opened, the requests the server dispatches to it and the
// devices' notifications turned into the server's events, all answered through the replies it holds
// (CQxControlReplies, over the server's send and trace functions). A device is steered only by the
// client that opened it: for anyone else its id is unknown. The list is locked, because notifications arrive on device threads while requests add
// and remove devices on the user-interface thread.
#ifndef CONTROL_CONTROL_MANAGER_H
#define CONTROL_CONTROL_MANAGER_H

#include <memory>
#include <mutex>
#include <vector>

#include "control/control_device.h"
#include "control/control_replies.h"

// Core button codes to the protocol's (QXCTRL_BUTTON) and foot-switch codes (QXCTRL_FSWBUTTON).
unsigned long QxProtocolButton(long core_button);
unsigned long QxProtocolFSWButton(long core_button);

class CQxControlManager : public CQxObject, public CQxControlDeviceEvents {
 public:
  // message_handling: 0 sends events to the server's focus even for devices whose events are off.
  CQxControlManager(CQxControlReplies::Send send, CQxControlReplies::Trace trace, long message_handling);
  ~CQxControlManager() override;
  CQxString GetObjectType() const override { return "CQxControlManager"; }

  // The replies, which the server's own error replies go through too.
  CQxControlReplies& Replies() { return m_replies; }

  // Requests; each replies through OnDone or raises the error the server replies with.
  void DoOpen(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoClose(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoSetEnable(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoGetEnable(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoSetViewMode(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoGetViewMode(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoSetState(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoGetState(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoGetButton(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoGetError(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoLEDOn(const CQxTelvanAddress& sender, CQxMessage& request);
  void DoLEDOff(const CQxTelvanAddress& sender, CQxMessage& request);

  // Notifications of the devices (any thread).
  void OnButtonPressed(const CQxTelvanAddress* owner, unsigned long id, long button) override;
  void OnButtonReleased(const CQxTelvanAddress* owner, unsigned long id, long button) override;
  void OnFSWButtonPressed(const CQxTelvanAddress* owner, unsigned long id, long button) override;
  void OnFSWButtonReleased(const CQxTelvanAddress* owner, unsigned long id, long button) override;
  void OnDeviceError(const CQxTelvanAddress* owner, unsigned long id, long code) override;
  void OnDeviceConnected(const CQxTelvanAddress* owner, unsigned long id) override;
  void OnDeviceDisconnected(const CQxTelvanAddress* owner, unsigned long id) override;
  void OnFSWConnected(const CQxTelvanAddress* owner, unsigned long id) override;
  void OnFSWDisconnected(const CQxTelvanAddress* owner, unsigned long id) override;

  // Activates the first opened device; every failure ignored.
  void ActivateFirstDevice();
  unsigned long CountConnectedDevices();
  // Whether a device of a client other than sender is open.
  bool HasDevicesOfOthers(const CQxTelvanAddress& sender);
  // Closes every device that client opened: it has left, and nobody else may close them.
  void CloseDevicesOf(const CQxTelvanAddress& client);

 private:
  // The device with the request's leading id opened by sender, or the placeholder (id 0).
  CQxControlDevice* Lookup(const CQxTelvanAddress& sender, CQxMessage& request);
  CQxControlDevice* LookupKnown(const CQxTelvanAddress& sender, CQxMessage& request, const char* function);
  // Whether the events of device id go out (its switch on, or delivery to the focus).
  bool Delivers(unsigned long id);
  void Reply(const CQxTelvanAddress& sender, CQxMessage reply);

  CQxControlReplies m_replies;
  long m_message_handling;
  std::recursive_mutex m_lock;
  std::vector<std::unique_ptr<CQxControlDevice>> m_devices;
};

#endif  // CONTROL_CONTROL_MANAGER_H
