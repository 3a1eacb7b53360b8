// FakeMciDriver: a stand-in for WINMM's mciSendCommand that records every command with the fields of its
// block that the tests look at, answers status items from a table, hands out device ids and fails
// chosen commands with chosen MCI errors. It installs itself for its lifetime.
#ifndef AUDIO_CORE_TESTS_FAKE_MCI_DRIVER_H
#define AUDIO_CORE_TESTS_FAKE_MCI_DRIVER_H

#include <map>
#include <string>
#include <vector>

#include "audio/core/mci_command.h"

struct FakeMciCall {
  MCIDEVICEID id = 0;
  UINT message = 0;
  DWORD_PTR flags = 0;
  std::string type, element, alias;  // MCI_OPEN
  DWORD buffer = 0;                  // MCI_OPEN
  DWORD item = 0;                    // status commands
  DWORD tone = 0, speed = 0, volume = 0;  // device-wide set
};

class FakeMciDriver : public CQxMciDriver {
 public:
  FakeMciDriver() { QxSetMciDriver(this); }
  ~FakeMciDriver() override { QxSetMciDriver(nullptr); }

  MCIERROR SendCommand(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR block) override {
    FakeMciCall call;
    call.id = id;
    call.message = message;
    call.flags = flags;
    const auto failure = failures.find(message);
    switch (message) {
      case MCI_OPEN: {
        auto* open = reinterpret_cast<QXMCI_OPEN_PARMS*>(block);
        call.type = Text(open->lpstrDeviceType);
        call.element = Text(open->lpstrElementName);
        call.alias = Text(open->lpstrAlias);
        call.buffer = open->dwBufferSeconds;
        if (failure == failures.end()) open->wDeviceID = ++last_id;
        break;
      }
      case QXMCI_GLOBAL_SET: {
        auto* set = reinterpret_cast<QXMCI_GLOBAL_SET_PARMS*>(block);
        call.tone = set->dwTone;
        call.speed = set->dwSpeed;
        call.volume = set->dwVolume;
        break;
      }
      case QXMCI_GLOBAL_STATUS: {
        auto* status = reinterpret_cast<QXMCI_GLOBAL_STATUS_PARMS*>(block);
        call.item = status->dwItem;
        status->dwReturn = items[status->dwItem];
        break;
      }
      case MCI_STATUS: {
        auto* status = reinterpret_cast<MCI_STATUS_PARMS*>(block);
        call.item = status->dwItem;
        status->dwReturn = items[status->dwItem];
        break;
      }
      default:
        break;
    }
    calls.push_back(call);
    return failure == failures.end() ? 0 : failure->second;
  }

  std::vector<FakeMciCall> calls;
  std::map<UINT, MCIERROR> failures;  // message -> MCI error
  std::map<DWORD, DWORD_PTR> items;   // status item -> value
  MCIDEVICEID last_id = 0;

 private:
  static std::string Text(LPCSTR text) { return text != nullptr ? text : ""; }
};

#endif  // AUDIO_CORE_TESTS_FAKE_MCI_DRIVER_H
