// The control core: a function-level interface that opens one button device per handle and reports
// its buttons, foot switch and connection through a callback. Every function returns 1 for success or
// 0 with the code in QXCCoreGetLastError; only QXCCoreCheckInstallation throws. The functions are
// exported by the control server program.
#ifndef CONTROL_CONTROL_CORE_H
#define CONTROL_CONTROL_CORE_H

#include <memory>

#include "control/device_shells.h"

using QxCoreCallback = void (*)(void* handle, unsigned long notification, long value, void* user_data);

// What a core handle points at: the shell and view-mode handler of its device type. The shell reports
// through the handle's notification face, which calls the opener's callback.
class CQxControlHandle : public CQxObject, public CQxCtlNotifications {
 public:
  CQxString GetObjectType() const override { return "CQxControlHandle"; }
  void Notify(unsigned long code, long value) override;
  // Replaces the shell for type; type 6 and unknown types raise serious 39.
  void SetDeviceName(unsigned long type);

  QxCoreCallback callback = nullptr;
  unsigned long device_type = 0;
  std::unique_ptr<CQxCtlEventHandler> shell;
  std::unique_ptr<CQxShowHandler> show;
  unsigned long open = 0;
  void* user_data = nullptr;
};

#define QXCCORE_API extern "C" __declspec(dllexport)

QXCCORE_API unsigned long QXCCoreOpen(void** handle, unsigned long type, QxCoreCallback callback, void* user_data);
QXCCORE_API unsigned long QXCCoreClose(void** handle);
QXCCORE_API unsigned long QXCCoreSetNotification(void* handle, unsigned long state);
QXCCORE_API unsigned long QXCCoreGetNotification(void* handle, unsigned long* state);
QXCCORE_API unsigned long QXCCoreGetButton(void* handle, long* button);
QXCCORE_API unsigned long QXCCoreGetFSWButton(void* handle, long* button);
QXCCORE_API unsigned long QXCCoreSetViewMode(void* handle, unsigned long mode);
QXCCORE_API unsigned long QXCCoreGetViewMode(void* handle, unsigned long* mode);
QXCCORE_API unsigned long QXCCoreLEDOn(void* handle, unsigned long led, unsigned long frequency);
QXCCORE_API unsigned long QXCCoreLEDOff(void* handle, unsigned long led);
QXCCORE_API unsigned long QXCCoreIsConnected(void* handle, unsigned long* connected);
QXCCORE_API unsigned long QXCCoreActivate(void* handle, unsigned long flag);
QXCCORE_API long QXCCoreGetLastError();
// Builds a handle of type 0 and deletes it; raises fatal 106 when that fails.
QXCCORE_API unsigned long QXCCoreCheckInstallation();

#endif  // CONTROL_CONTROL_CORE_H
