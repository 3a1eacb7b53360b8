/*
 * Sends MCI commands through one process-wide driver pointer that is never null. Open, close and
 * save each fill a zeroed parameter block and pass it to QxMciSendCommand, which returns 1 or
 * throws, so code after a send runs only on success.
 */
#include "audio/core/mci_command.h"

#include <string>

#include "platform/basalk/exceptions.h"

namespace {

class CQxWinmmMciDriver : public CQxMciDriver {
 public:
  MCIERROR SendCommand(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR block) override {
    return mciSendCommandA(id, message, flags, block);
  }
};

CQxWinmmMciDriver g_winmm_mci;
CQxMciDriver* g_mci_driver = &g_winmm_mci;

}  // namespace

CQxMciDriver& QxGetMciDriver() { return *g_mci_driver; }
void QxSetMciDriver(CQxMciDriver* driver) { g_mci_driver = driver != nullptr ? driver : &g_winmm_mci; }

unsigned long QxMciSendCommand(MCIDEVICEID id, UINT message, DWORD flags, void* block, const CQxString& operation,
                               const CQxString& command, unsigned long* pending) {
  // MCI puts the error in the low word and may put a driver identifier in the high word;
  // 0x00030107 becomes 263.
  const unsigned long error =
      QxGetMciDriver().SendCommand(id, message, flags, reinterpret_cast<DWORD_PTR>(block)) & 0xFFFFu;
  if (error == 0) return 1;
  // Must come before the throw, which ends the function.
  if (pending != nullptr && (message == MCI_PLAY || message == MCI_RECORD || message == QXMCI_WIND)) *pending = 0;
  CQxString info = command.Length() != 0 ? CQxString("MCI error code (") + command + "): " : CQxString();
  // Error 263 from MCI_OPEN gives "MCI error code (MCI_OPEN): 263" and exception code 12263.
  info += std::to_string(error).c_str();
  throw CQxSeriousException(kQxMciErrorBase + error, operation, kQxMciClass, "", info);
}

unsigned long QxMciOpenDevice(MCIDEVICEID& id, DWORD flags, DWORD buffer_seconds, const CQxString& alias,
                              const CQxString& element) {
  QXMCI_OPEN_PARMS block = {};
  block.lpstrDeviceType = kQxMciDeviceType;
  // Each flag tells MCI that the matching block field is filled, so flag and field are set
  // together.
  flags |= MCI_OPEN_TYPE | QXMCI_OPEN_DRIVER;
  if (alias.Length() != 0) {
    flags |= MCI_OPEN_ALIAS;
    block.lpstrAlias = alias.GetText();
  }
  if (element.Length() != 0) {
    flags |= MCI_OPEN_ELEMENT;
    block.lpstrElementName = element.GetText();
  }
  if (buffer_seconds != 0) {
    flags |= QXMCI_OPEN_BUFFER;
    block.dwBufferSeconds = buffer_seconds;
  }
  QxMciSendCommand(0, MCI_OPEN, flags, &block, "Open", "MCI_OPEN");
  // Not reached when the open fails, which keeps the caller's id.
  id = block.wDeviceID;
  return 1;
}

unsigned long QxMciCloseDevice(const MCIDEVICEID& id) {
  MCI_GENERIC_PARMS block = {};
  return QxMciSendCommand(id, MCI_CLOSE, 0, &block, "Close", "MCI_CLOSE");
}

unsigned long QxMciSaveDevice(const MCIDEVICEID& id, const CQxString& file) {
  MCI_SAVE_PARMSA block = {};
  DWORD flags = 0;
  if (file.Length() != 0) {
    flags = MCI_SAVE_FILE;
    block.lpfilename = file.GetText();
  }
  return QxMciSendCommand(id, MCI_SAVE, flags, &block, "Save", "MCI_SAVE");
}

CQxString QxMciApplicationID() {
  char text[16];
  // Needs 11 of the 16 characters, terminator included: process 4660 gives "QX00001234".
  wsprintfA(text, "QX%08lX", GetCurrentProcessId());
  return text;
}
