// FakeMciDriver: a stand-in for WINMM's mciSendCommand that records every command with the fields of its
// block that the tests look at, answers status items from a table, hands out device ids and fails
// chosen commands with chosen MCI errors (as often as asked). It names "*.wav" as its file types, deletes
// the files it is asked to delete, and answers the wave-format items with 16-bit mono 16 kHz. It
// installs itself for its lifetime.
#ifndef AUDIO_CORE_TESTS_FAKE_MCI_DRIVER_H
#define AUDIO_CORE_TESTS_FAKE_MCI_DRIVER_H

#include <fstream>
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
  std::string text;                       // sections of MCI_PLAY, path of a file delete
  DWORD_PTR callback = 0;
};

class FakeMciDriver : public CQxMciDriver {
 public:
  FakeMciDriver() {
    QxSetMciDriver(this);
    items = {{0x4001, 1}, {0x4002, 1}, {0x4003, 16000}, {0x4004, 32000}, {0x4005, 2}, {0x4006, 16}};
  }
  ~FakeMciDriver() override { QxSetMciDriver(nullptr); }

  MCIERROR SendCommand(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR block) override {
    FakeMciCall call;
    if (block != 0) call.callback = *reinterpret_cast<DWORD_PTR*>(block);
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
        // The driver makes a new file at once: a WAVE file of its format without audio.
        if ((flags & QXMCI_OPEN_NEW_FILE) != 0 && failure == failures.end()) WriteEmptyWave(call.element);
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
      case MCI_PLAY:
        call.text = Text(reinterpret_cast<QXMCI_PLAY_PARMS*>(block)->lpstrSections);
        break;
      case QXMCI_GET_FILEEXT:
        lstrcpynA(reinterpret_cast<QXMCI_FILEEXT_PARMS*>(block)->lpstrBuffer, extensions.c_str(), 100);
        break;
      case QXMCI_FILE_DELETE:
        call.text = Text(reinterpret_cast<QXMCI_FILE_DELETE_PARMS*>(block)->lpstrPath);
        DeleteFileA(call.text.c_str());
        break;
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
    if (failure == failures.end()) return 0;
    const MCIERROR error = failure->second;
    if (failure_count != 0 && --failure_count == 0) failures.erase(failure);
    return error;
  }

  // The calls of one message, in order.
  static void WriteEmptyWave(const std::string& path) {
    std::string wave = "RIFF";
    auto u32 = [&](uint32_t v) { wave.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { wave.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36);
    wave += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(16000), u32(32000), u16(2), u16(16);
    wave += "data";
    u32(0);
    std::ofstream(path, std::ios::binary) << wave;
  }
  std::vector<FakeMciCall> Calls(UINT message) const {
    std::vector<FakeMciCall> found;
    for (const FakeMciCall& call : calls) {
      if (call.message == message) found.push_back(call);
    }
    return found;
  }

  std::vector<FakeMciCall> calls;
  std::map<UINT, MCIERROR> failures;  // message -> MCI error
  int failure_count = 0;              // when nonzero, the failure is removed after that many
  std::map<DWORD, DWORD_PTR> items;   // status item -> value
  MCIDEVICEID last_id = 0;
  std::string extensions = "*.wav";  // the file-extensions answer

 private:
  static std::string Text(LPCSTR text) { return text != nullptr ? text : ""; }
};

#endif  // AUDIO_CORE_TESTS_FAKE_MCI_DRIVER_H
