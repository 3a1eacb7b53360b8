// CQxAudioRegistry: the audio server's settings, read afresh on every call from the key "AudioServer"
// below the system's root and its subkeys "Player", "Recorder" and "CodecWarder". Keys are opened
// without creating them; a missing key or value gives the default. A switch is on exactly for "ON".
#ifndef AUDIO_SERVER_AUDIO_REGISTRY_H
#define AUDIO_SERVER_AUDIO_REGISTRY_H

#include "platform/audiary/audio_data.h"
#include "platform/basalk/qx_string.h"

// File formats of new sound files.
enum QXAUDIO_FILEFORMAT : int { QXAUDIO_FILEFORMAT_UNKNOWN = -1, QXAUDIO_FILEFORMAT_WAVE = 1 };

class CQxAudioRegistry : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxAudioRegistry"; }

  static unsigned long IsOn(const CQxString& text) { return text == CQxString("ON") ? 1 : 0; }
  static const char* OnOff(unsigned long flag) { return flag ? "ON" : "OFF"; }

  unsigned long GetLogfile() const;
  unsigned long GetDeleteLogfile() const;
  unsigned long GetLogfileName(CQxString& name) const;
  long GetMaxLogfileSize() const;
  unsigned long GetDebugOutput() const;
  long GetMaxDebugLines() const;
  QXAUDIO_DATAFORMAT GetDataFormat() const;
  QXAUDIO_FILEFORMAT GetFileFormat() const;
  unsigned long GetUseMCI() const;
  unsigned long GetShowMessageBoxIfCheckInstallationFailed() const;
  long GetPlayVolume() const;
  long GetPlayLevelInterval() const;
  long GetPlayPositionInterval() const;
  unsigned long GetPlayerTester() const;
  unsigned long GetPlayerHandleException() const;
  long GetVORLevel() const;
  long GetRecordLevelInterval() const;
  long GetRecordLengthInterval() const;
  long GetEOSTimeout() const;
  unsigned long GetRecorderTester() const;
  unsigned long GetRecorderHandleException() const;
  float GetSenderRealtimeFactor() const;
  long GetDiskspaceLimit() const;
  unsigned long GetCodecWarderUseIt() const;
  CQxString GetCodecWarderExecutable() const;
  unsigned long GetCodecWarderVisible() const;
  long GetCodecWarderCheckInterval() const;
  // The folder that every sound file a client names lies in ("SoundFileFolder", with a trailing
  // backslash; default C:\BREVO\TESTDATA\SOUNDS\).
  CQxString GetSoundFileFolder() const;
  // Hosts that socket outputs may stream to: Recorder "RecognizerHosts", names or addresses separated
  // by blanks; default "127.0.0.1".
  CQxString GetRecognizerHosts() const;
};

// The one instance of the process, made on first use.
CQxAudioRegistry& TheAudioRegistry();

#endif  // AUDIO_SERVER_AUDIO_REGISTRY_H
