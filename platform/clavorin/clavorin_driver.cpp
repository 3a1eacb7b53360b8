// The installable MCI driver of the dictation control device: reads the device's button events from its
// COM port and posts them to the activated window; display and configure go out to the device.
#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>

#include <atomic>
#include <string>

#include "platform/basalk.h"
#include "platform/clavorin.h"
#include "platform/kordel/serial_frame_port.h"
#include "platform/mmdriver/driver_proc.h"

namespace {

struct Device {
  // Atomic because OnEvent loads it while commands may be storing a new window.
  std::atomic<HWND> window{nullptr};
  CQxSerialFramePort port;  // last member: its reader stops before the window goes
};

std::string ConfiguredPort() {
  // Starts as the default, which stands when the subkey can't be opened.
  CQxString port(kQxClavorinDefaultPort);
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key;
  if (root.OpenSubKey(kQxClavorinKey, key, 0)) key.GetValue(kQxClavorinPortValue, port);
  return port.str();
}

// The window is loaded once, so the test and the post use the same handle even if a deactivate
// comes between. Code 4 from source 2 gives lParam 0x00020004.
void OnEvent(Device& device, BYTE code, BYTE source) {
  if (HWND window = device.window.load()) PostMessageA(window, QXCLV_MSG_EVENT, 0, MAKELPARAM(code, source));
}

DWORD Command(Device& device, UINT message, DWORD_PTR flags, LPARAM parameters) {
  // Tested ahead of the switch, so even commands that read nothing from the block, such as close
  // and deactivate, need a non-null one.
  if (parameters == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  switch (message) {
    case MCI_OPEN_DRIVER:
      // Open and Write return nonzero on failure. The callback keeps a reference to device, so
      // device must outlive the port's reader.
      return device.port.Open(ConfiguredPort(), [&device](BYTE code, BYTE source) { OnEvent(device, code, source); })
                 ? MCIERR_HARDWARE
                 : 0;
    case MCI_CLOSE_DRIVER:
      // Cleared before the port closes, so events still arriving meanwhile are dropped.
      device.window = nullptr;
      device.port.Close();
      return 0;
    case QXCLV_CONTROL_ACTIVATE: {
      const DWORD window = reinterpret_cast<const QXCLV_WINDOW_PARMS*>(parameters)->dwWindow;
      // The 32-bit value is zero-extended to a handle; 0 becomes null, which has the same effect
      // as deactivating.
      device.window = static_cast<HWND>(ULongToHandle(window));
      return 0;
    }
    case QXCLV_CONTROL_DEACTIVATE:
      device.window = nullptr;
      return 0;
    case QXCLV_CONTROL_CONFIGURE:
      return device.port.Write(QXCLV_WIRE_CONFIGURE, 0) ? MCIERR_HARDWARE : 0;
    case QXCLV_CONTROL_DISPLAY: {
      if ((flags & QXCLV_DISPLAY_CODE) == 0) return MCIERR_MISSING_PARAMETER;
      const DWORD code = reinterpret_cast<const QXCLV_DISPLAY_PARMS*>(parameters)->dwCode;
      // The code travels as one byte: 255 passes, while 256 is refused because the cast would turn
      // it into 0.
      if (code > 0xFF) return MCIERR_OUTOFRANGE;
      return device.port.Write(QXCLV_WIRE_DISPLAY, static_cast<BYTE>(code)) ? MCIERR_HARDWARE : 0;
    }
  }
  return MCIERR_UNSUPPORTED_FUNCTION;
}

struct Clavorin {
  using Device = ::Device;
  static constexpr bool kMci = true;
  static void Load() {}
  // Only allocates the device; the port stays closed until MCI_OPEN_DRIVER reaches Command.
  static Device* Open(MCI_OPEN_DRIVER_PARMS&) { return new Device; }
  // Covers MCI_OPEN_DRIVER (2049) as well as the device's own commands, 3072 to 3075.
  static bool IsCommand(UINT message) { return message >= DRV_RESERVED; }
  static LRESULT Handle(Device& device, UINT message, LPARAM parameter1, LPARAM parameter2) {
    return Command(device, message, static_cast<DWORD_PTR>(parameter1), parameter2);
  }
};

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK DriverProc(DWORD_PTR driver_id, HDRVR driver, UINT message,
                                                            LPARAM parameter1, LPARAM parameter2) {
  return QxDriverProc<Clavorin>(driver_id, driver, message, parameter1, parameter2);
}
