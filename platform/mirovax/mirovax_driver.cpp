// The installable driver "mirovax.dll" (entry point DriverProc): each opening of the driver opens the
// device-wide settings of the "Vocarell" MCI device and keeps them open until the driver is closed
// (WINMM unloads an MCI driver, and with it the values it holds, when its last device closes); the
// driver message becomes one device-wide set or status command.
#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>

#include <atomic>

#include "platform/mirovax.h"
#include "platform/mmdriver/driver_proc.h"
#include "platform/vocarell.h"

namespace {

// The device-wide setting each function code reads or sets.
struct Operation {
  DWORD item;  // QXMCI_GLOBAL_VOLUME, _SPEED or _TONE
  bool set;
};

bool OperationOf(DWORD function, Operation* operation) {
  switch (function) {
    case QXDRV_SET_VOLUME: *operation = {QXMCI_GLOBAL_VOLUME, true}; return true;
    case QXDRV_GET_VOLUME: *operation = {QXMCI_GLOBAL_VOLUME, false}; return true;
    case QXDRV_SET_SPEED: *operation = {QXMCI_GLOBAL_SPEED, true}; return true;
    case QXDRV_GET_SPEED: *operation = {QXMCI_GLOBAL_SPEED, false}; return true;
    case QXDRV_SET_TONE: *operation = {QXMCI_GLOBAL_TONE, true}; return true;
    case QXDRV_GET_TONE: *operation = {QXMCI_GLOBAL_TONE, false}; return true;
    default: return false;
  }
}

// The device-wide settings of the MCI device, open for the lifetime of the object.
class GlobalDevice {
 public:
  GlobalDevice() {
    static std::atomic<unsigned long> openings{0};
    char alias[40];
    wsprintfA(alias, "QxMirovax%08lX-%lu", GetCurrentProcessId(), ++openings);
    QXMCI_OPEN_PARMS open = {};
    open.lpstrDeviceType = kQxMciDeviceType;
    open.lpstrAlias = alias;
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS | QXMCI_OPEN_DRIVER | QXMCI_OPEN_GLOBAL,
                        reinterpret_cast<DWORD_PTR>(&open)) == 0) {
      m_id = open.wDeviceID;
    }
  }
  ~GlobalDevice() {
    if (m_id == 0) return;
    MCI_GENERIC_PARMS close = {};
    mciSendCommandA(m_id, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&close));
  }
  bool IsOpen() const { return m_id != 0; }
  GlobalDevice(const GlobalDevice&) = delete;
  GlobalDevice& operator=(const GlobalDevice&) = delete;

  bool Set(DWORD item, DWORD value) const {
    QXMCI_GLOBAL_SET_PARMS block = {};
    if (item == QXMCI_GLOBAL_VOLUME) block.dwVolume = value;
    if (item == QXMCI_GLOBAL_SPEED) block.dwSpeed = value;
    if (item == QXMCI_GLOBAL_TONE) block.dwTone = value;
    return mciSendCommandA(m_id, QXMCI_GLOBAL_SET, item, reinterpret_cast<DWORD_PTR>(&block)) == 0;
  }
  // *value unchanged on failure.
  bool Get(DWORD item, DWORD* value) const {
    QXMCI_GLOBAL_STATUS_PARMS block = {};
    block.dwItem = item;
    if (mciSendCommandA(m_id, QXMCI_GLOBAL_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&block)) != 0) {
      return false;
    }
    *value = static_cast<DWORD>(block.dwReturn);
    return true;
  }

 private:
  MCIDEVICEID m_id = 0;
};

LRESULT AudioControl(const GlobalDevice& device, const QXDRV_REQUEST* request, const QXDRV_REPLY* reply) {
  Operation operation;
  if (request == nullptr || !OperationOf(request->dwFunction, &operation)) return 0;
  if (operation.set) {
    if (request->lpdwInput == nullptr || *request->lpdwInput > kQxDriverValueMax) return 0;
    const DWORD value = *request->lpdwInput;
    return device.Set(operation.item, value) ? 1 : 0;
  }
  if (reply == nullptr || reply->lpdwOutput == nullptr) return 0;
  DWORD value = 0;
  if (!device.Get(operation.item, &value)) return 0;
  *reply->lpdwOutput = value;
  return 1;
}

struct Mirovax {
  using Device = GlobalDevice;
  static constexpr bool kMci = false;
  static void Load() {}
  // An opening whose device-wide settings do not open is refused.
  static Device* Open() {
    auto* device = new GlobalDevice;
    if (device->IsOpen()) return device;
    delete device;
    return nullptr;
  }
  static bool IsCommand(UINT message) { return message == QXDRV_AUDIO_CONTROL; }
  static LRESULT Handle(Device& device, UINT, LPARAM parameter1, LPARAM parameter2) {
    return AudioControl(device, reinterpret_cast<const QXDRV_REQUEST*>(parameter1),
                        reinterpret_cast<const QXDRV_REPLY*>(parameter2));
  }
};

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK DriverProc(DWORD_PTR driver_id, HDRVR driver, UINT message,
                                                            LPARAM parameter1, LPARAM parameter2) {
  return QxDriverProc<Mirovax>(driver_id, driver, message, parameter1, parameter2);
}
