/*
 * Puts a flat function interface over per-device handler objects. Opening builds a handle with a
 * shell for buttons and connection and a second handler for view mode and LEDs; later calls cast
 * the caller's pointer back, check its open mark and forward to one of the two. Exceptions stop at
 * this border, apart from the installation check: they become a 0 result and a code in one shared
 * last error. Events travel the other way, from the shell through Notify to the opener's callback.
 */
#include "control/control_core.h"

#include <atomic>
#include <string>

#include "control/control_settings.h"
#include "control/core_parameter_checks.h"

namespace {

constexpr const char* kCoreClass = "QXCTLCOR-API";

// Shared by all handles and threads. A later success does not clear it, so the value has meaning
// only after a call returned 0.
std::atomic<long> the_last_error{0};

// The null test must come first, since the open mark is read through the pointer. A handle without
// a shell still passes; callers test for that themselves.
CQxControlHandle* OpenHandle(void* handle, const char* function) {
  auto* h = static_cast<CQxControlHandle*>(handle);
  if (!h || !h->open) throw CQxSeriousException(kQxControlErrorNotOpen, function, kCoreClass, "", "");
  return h;
}

// Runs body and turns what it throws into the last error.
template <typename Body>
unsigned long Guarded(Body body) {
  // Only a CQxException carries a code of its own; anything else, such as std::bad_alloc, is
  // stored as the general error.
  try {
    body();
    return 1;
  } catch (CQxException& e) {
    the_last_error = static_cast<long>(e.GetErrorCode());
  } catch (...) {
    the_last_error = static_cast<long>(kQxControlErrorGeneral);
  }
  return 0;
}

}  // namespace

void CQxControlHandle::Notify(unsigned long code, long value) {
  if (callback) callback(this, code, value, user_data);
}

// Afterwards shell and show are either both set or both empty, which is why callers test only
// shell before they use show. For an unknown type both are already gone when the exception is
// thrown.
void CQxControlHandle::SetDeviceName(unsigned long type) {
  device_type = type;
  // The view-mode handler first: it shows through the shell's low-level handler when it goes.
  show.reset();
  shell.reset();
  // The MCI setting overrides the type, even QXCTRL_DEVICE_NONE, so no type is refused while it is
  // on.
  if (CQxCtlcorRegistry().UseMCI()) {
    auto mci = std::make_unique<CQxMCIEventHandler>(this);
    // The view-mode handler is built from the shell's Mci() before the pointer moves into shell;
    // the move leaves the object itself in place.
    show = std::make_unique<CQxMCIShowHandler>(mci->Mci());
    shell = std::move(mci);
    return;
  }
  switch (type) {
    case QXCTRL_DEVICE_NONE:
      return;
    case QXCTRL_DEVICE_DIGITAL_GAMEPORT_MIC:
      shell = std::make_unique<CQxDigitalGameportMic>(this);
      show = std::make_unique<CQxDGMShowHandler>();
      return;
    case QXCTRL_DEVICE_ANALOG_GAMEPORT_MIC:
      shell = std::make_unique<CQxAnalogGameportMic>(this);
      show = std::make_unique<CQxAGMShowHandler>();
      return;
    case QXCTRL_DEVICE_SERIAL_MIC:
    case QXCTRL_DEVICE_SERIAL_MIC_GP_FSW: {
      std::unique_ptr<CQxSerialMic> serial;
      if (type == QXCTRL_DEVICE_SERIAL_MIC) serial = std::make_unique<CQxSerialMic>(this);
      else serial = std::make_unique<CQxSerialMicGpFsw>(this);
      show = std::make_unique<CQxSerialShowHandler>(serial->Serial());
      shell = std::move(serial);
      return;
    }
    case QXCTRL_DEVICE_GAMEPORT_FSW:
      shell = std::make_unique<CQxGameportFsw>(this);
      show = std::make_unique<CQxDGMShowHandler>();
      return;
  }
  throw CQxSeriousException(kQxControlErrorNoShell, "SetDeviceName", "CQxControlHandle", std::to_string(type), "");
}

unsigned long QXCCoreOpen(void** handle, unsigned long type, QxCoreCallback callback, void* user_data) {
  return Guarded([&] {
    // A type that cannot be opened leaves the caller a null handle, which every later call refuses with 15.
    *handle = nullptr;
    // The unique_ptr frees the half-built handle when SetDeviceName throws; ownership passes to
    // the caller only at the release.
    auto h = std::make_unique<CQxControlHandle>();
    // Set before the device is opened, because a notification can arrive while the shell is being
    // made.
    h->callback = callback;
    h->user_data = user_data;
    h->SetDeviceName(type);
    h->open = 1;
    *handle = h.release();
  });
}

unsigned long QXCCoreClose(void** handle) {
  return Guarded([&] {
    CQxControlHandle* h = OpenHandle(handle ? *handle : nullptr, "QXCCoreClose");
    h->open = 0;
    h->show.reset();
    h->shell.reset();
    delete h;
    *handle = nullptr;
  });
}

unsigned long QXCCoreSetNotification(void* handle, unsigned long state) {
  return Guarded([&] {
    CQxControlHandle* h = OpenHandle(handle, "QXCCoreSetNotification");
    // A handle opened without a device has no shell: setters then succeed without effect, and the
    // button getters give kQxCoreNoButton.
    if (h->shell) h->shell->SetNotification(state);
  });
}

unsigned long QXCCoreGetNotification(void* handle, unsigned long* state) {
  return Guarded([&] {
    CQxControlHandle* h = OpenHandle(handle, "QXCCoreGetNotification");
    *state = h->shell ? h->shell->GetNotification() : 0;
  });
}

unsigned long QXCCoreGetButton(void* handle, long* button) {
  return Guarded([&] {
    CQxControlHandle* h = OpenHandle(handle, "QXCCoreGetButton");
    *button = h->shell ? h->shell->GetButton() : kQxCoreNoButton;
  });
}

unsigned long QXCCoreGetFSWButton(void* handle, long* button) {
  return Guarded([&] {
    CQxControlHandle* h = OpenHandle(handle, "QXCCoreGetFSWButton");
    *button = h->shell ? h->shell->GetFSWButton() : kQxCoreNoButton;
  });
}

unsigned long QXCCoreSetViewMode(void* handle, unsigned long mode) {
  return Guarded([&] {
    CQxControlHandle* h = OpenHandle(handle, "QXCCoreSetViewMode");
    if (h->shell) h->show->SetViewMode(mode);
  });
}

unsigned long QXCCoreGetViewMode(void* handle, unsigned long* mode) {
  return Guarded([&] {
    CQxControlHandle* h = OpenHandle(handle, "QXCCoreGetViewMode");
    *mode = h->shell ? h->show->GetViewMode() : 0;
  });
}

unsigned long QXCCoreLEDOn(void* handle, unsigned long led, unsigned long frequency) {
  return Guarded([&] {
    // Arguments are checked before the handle, so when a check throws, its code is stored even if
    // the handle is null.
    QxCheckLED(led, true);
    QxCheckFrequency(frequency, true);
    CQxControlHandle* h = OpenHandle(handle, "QXCCoreLEDOn");
    if (h->shell) h->show->LEDOn(led, frequency);
  });
}

unsigned long QXCCoreLEDOff(void* handle, unsigned long led) {
  return Guarded([&] {
    QxCheckLED(led, true);
    CQxControlHandle* h = OpenHandle(handle, "QXCCoreLEDOff");
    if (h->shell) h->show->LEDOff(led);
  });
}

unsigned long QXCCoreIsConnected(void* handle, unsigned long* connected) {
  return Guarded([&] {
    CQxControlHandle* h = OpenHandle(handle, "QXCCoreIsConnected");
    // Without a shell the call succeeds but leaves the result untouched, so callers must set it
    // beforehand, as CQxControlDevice::IsConnected does.
    if (h->shell) *connected = h->shell->IsConnected();
  });
}

unsigned long QXCCoreActivate(void* handle, unsigned long flag) {
  return Guarded([&] {
    CQxControlHandle* h = OpenHandle(handle, "QXCCoreActivate");
    if (h->shell) h->shell->Activate(flag);
  });
}

long QXCCoreGetLastError() { return the_last_error; }

unsigned long QXCCoreCheckInstallation() {
  // Does not go through Guarded, so the failure reaches the caller as an exception and the last
  // error stays as it was.
  try {
    CQxControlHandle handle;
    handle.SetDeviceName(QXCTRL_DEVICE_NONE);
  } catch (...) {
    throw CQxFatalException(kQxControlErrorInstallation, "Unknown", "Unknown", "", "");
  }
  return 1;
}
