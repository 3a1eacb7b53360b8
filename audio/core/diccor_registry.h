// CQxDiccorRegistry: the audio core's settings, read on demand from the audio server's registry key
// "AudioServer" (with its subkeys "Recorder" and "Player") below the system's root. Every reader answers
// the built-in default for a missing key, a missing or mistyped value, a name the format descriptor does
// not know and an out-of-range number; none raises. Nothing else in the audio core names a value.
#ifndef AUDIO_CORE_DICCOR_REGISTRY_H
#define AUDIO_CORE_DICCOR_REGISTRY_H

#include "platform/basalk/qx_string.h"

class CQxDiccorRegistry : public CQxObject {
 public:
  static constexpr unsigned long kDefaultMaxVORLevelValue = 20480;
  static constexpr unsigned long kDefaultVORTimeoutMs = 100;
  // Silence after speech that ends it, in ms. With 100 ms buffers, the end comes once the fifth quiet
  // buffer after speech arrives; four quiet buffers inside a phrase (a stop and a soft sound between two
  // words fill three at some buffer boundaries) do not end it.
  static constexpr unsigned long kDefaultEOSTimeoutMs = 300;

  CQxString GetObjectType() const override { return "CQxDiccorRegistry"; }

  // Recorder "MaxVORLevelValue": the mean sample magnitude that is level 100. A stored value of 0 or
  // less would divide by zero wherever levels are scaled, so it gives the default.
  unsigned long GetMaxVORLevelValue() const;
  unsigned long GetVORTimeout() const;  // Recorder "VORTimeout", ms
  unsigned long GetEOSTimeout() const;  // Recorder "EOSTimeout", ms
  float GetSenderRealtimeFactor() const;  // Recorder "SenderRealtimeFactor", a decimal text; 0.0
  unsigned long GetRoundPosition() const;  // Player "RoundPosition", a round-mode name; down
  unsigned long GetRoundStart() const;     // Player "RoundStart"; down
  unsigned long GetRoundEnd() const;       // Player "RoundEnd"; up
  unsigned long GetUseMCI() const;         // "UseMCI": 1 exactly for "ON"
  unsigned long GetDataFormat() const;     // "DataFormat", a data-format name; 3
};

// The process-wide instance, made at the first call.
CQxDiccorRegistry& GetDiccorRegistry();

#endif  // AUDIO_CORE_DICCOR_REGISTRY_H
