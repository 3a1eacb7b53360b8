// The dictation audio driver "mirovax.dll": an installable driver (opened with OpenDriver) that
// answers one message, through which the driver control panel reads and sets volume, speed and tone.
// It keeps no values of its own: each operation reads or sets the device-wide value of the dictation
// microphone's MCI device (type "Vocarell") through WINMM, so the panel and the audio server see the
// same settings.
#ifndef PLATFORM_MIROVAX_H
#define PLATFORM_MIROVAX_H

#include <windows.h>

// The driver message: parameter 1 points to a QXDRV_REQUEST, parameter 2 to a QXDRV_REPLY, both in
// the caller's memory. The result is nonzero on success, 0 when a record or a pointer it needs is
// null, the code or the value is out of range, or the MCI device refuses the command.
inline constexpr UINT QXDRV_AUDIO_CONTROL = 0x86C;

// Function codes: a set reads *lpdwInput (0 to 100) and leaves the reply alone; a get ignores the
// input and writes *lpdwOutput only on success.
enum QXDRV_FUNCTION : DWORD {
  QXDRV_SET_VOLUME = 13,
  QXDRV_GET_VOLUME = 14,
  QXDRV_SET_SPEED = 15,
  QXDRV_GET_SPEED = 16,
  QXDRV_SET_TONE = 17,
  QXDRV_GET_TONE = 18,
};

// The greatest value a set accepts.
inline constexpr DWORD kQxDriverValueMax = 100;

// The records, in the platform's natural layout (on x64 the pointer follows the code after 4 bytes
// of padding).
struct QXDRV_REQUEST {
  DWORD dwFunction;
  const DWORD* lpdwInput;
};
struct QXDRV_REPLY {
  DWORD* lpdwOutput;
};

#endif  // PLATFORM_MIROVAX_H
