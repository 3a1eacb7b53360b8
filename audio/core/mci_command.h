// The MCI command layer of the dictation microphone's driver (device type "Vocarell"): the sending function that turns
// every MCI failure into a serious exception naming the operation and the command, and opening, closing
// and saving a device. Every call goes through the process-wide CQxMciDriver, which is WINMM's
// mciSendCommand unless a test installs a stand-in. The driver's commands, flags and blocks are in
// platform/vocarell.h.
#ifndef AUDIO_CORE_MCI_COMMAND_H
#define AUDIO_CORE_MCI_COMMAND_H

#include "platform/basalk/qx_string.h"
#include "platform/vocarell.h"

// The buffer of the file-extensions command, in characters.
constexpr DWORD kQxMciFileExtBufferSize = 100;
// Serious exceptions of failed commands carry this plus the MCI error.
constexpr unsigned long kQxMciErrorBase = 12000;
constexpr const char* kQxMciClass = "CQxAudioMCIMachine";

// The seam to the platform's MCI: mciSendCommandA and its result.
class CQxMciDriver {
 public:
  virtual ~CQxMciDriver() = default;
  virtual MCIERROR SendCommand(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR block) = 0;
};
CQxMciDriver& QxGetMciDriver();
// Installs a stand-in (not owned); null brings WINMM back.
void QxSetMciDriver(CQxMciDriver* driver);

// Sends one command; 1 on success. A failure (the low 16 bits of the result nonzero) resets *pending
// when it is given and the message starts something (MCI_PLAY, MCI_RECORD, the wind command), then
// raises serious 12000 + error with the operation, class "CQxAudioMCIMachine" and the information
// "MCI error code (" + command + "): " + error; without a command name the information is the number.
unsigned long QxMciSendCommand(MCIDEVICEID id, UINT message, DWORD flags, void* block, const CQxString& operation,
                               const CQxString& command, unsigned long* pending = nullptr);

// Opens a device of the driver (flags plus MCI_OPEN_TYPE and the driver's flag; the alias, element
// and buffer flags when those are given) and sets id; a failure leaves id as it was.
unsigned long QxMciOpenDevice(MCIDEVICEID& id, DWORD flags, DWORD buffer_seconds, const CQxString& alias,
                              const CQxString& element);
unsigned long QxMciCloseDevice(const MCIDEVICEID& id);
// MCI_SAVE, to file when it is not empty.
unsigned long QxMciSaveDevice(const MCIDEVICEID& id, const CQxString& file);

// This process's text in device aliases.
CQxString QxMciApplicationID();

#endif  // AUDIO_CORE_MCI_COMMAND_H
