// QxDriverProc: the one DriverProc of the system's installable drivers. It answers the driver messages
// every driver answers alike, makes a device per opening (the opening's driver id points at it) and
// deletes it on close, and hands the driver's own messages to that device. A driver names its parts:
//   struct MyDriver {
//     using Device = ...;
//     static constexpr bool kMci = ...;          // an MCI driver (see DRV_OPEN below)
//     static void Load();                        // DRV_LOAD: state that lives while the driver is loaded
//     static Device* Open(...);                  // MCI: (MCI_OPEN_DRIVER_PARMS&); else (); null refuses
//     static bool IsCommand(UINT message);       // the driver's own messages
//     static LRESULT Handle(Device& device, UINT message, LPARAM parameter1, LPARAM parameter2);
//   };
// An MCI driver opened without parameters is opened for configuration: driver id 1 and no device;
// opened for a device, it has no command table of its own and is of type "other". Messages the
// driver does not own, and its own ones without a device, go to DefDriverProc.
#ifndef PLATFORM_MMDRIVER_DRIVER_PROC_H
#define PLATFORM_MMDRIVER_DRIVER_PROC_H

#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>

// The driver id of an opening for configuration.
inline constexpr DWORD_PTR kQxDriverConfigurationId = 1;

template <class Driver>
LRESULT QxDriverProc(DWORD_PTR driver_id, HDRVR driver, UINT message, LPARAM parameter1, LPARAM parameter2) {
  using Device = typename Driver::Device;
  switch (message) {
    case DRV_LOAD:
      Driver::Load();
      return 1;
    case DRV_FREE: case DRV_ENABLE: case DRV_DISABLE: case DRV_INSTALL: case DRV_REMOVE:
      return 1;
    case DRV_QUERYCONFIGURE:
      return 0;
    case DRV_OPEN:
      if constexpr (Driver::kMci) {
        if (parameter2 == 0) return kQxDriverConfigurationId;
        auto* open = reinterpret_cast<MCI_OPEN_DRIVER_PARMS*>(parameter2);
        open->wCustomCommandTable = MCI_NO_COMMAND_TABLE;
        open->wType = MCI_DEVTYPE_OTHER;
        return reinterpret_cast<LRESULT>(Driver::Open(*open));
      } else {
        return reinterpret_cast<LRESULT>(Driver::Open());
      }
    case DRV_CLOSE:
      if (driver_id > kQxDriverConfigurationId) delete reinterpret_cast<Device*>(driver_id);
      return 1;
    default:
      break;
  }
  if (Driver::IsCommand(message) && driver_id > kQxDriverConfigurationId)
    return Driver::Handle(*reinterpret_cast<Device*>(driver_id), message, parameter1, parameter2);
  return DefDriverProc(driver_id, driver, message, parameter1, parameter2);
}

#endif  // PLATFORM_MMDRIVER_DRIVER_PROC_H
