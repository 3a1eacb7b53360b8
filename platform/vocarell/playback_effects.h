// Shapes what the driver plays by the device-wide tone, volume and speed (the mapping is in
// platform/vocarell.h): pure processing of 16-bit mono samples, block by block, keeping the filter and
// the resampler where the previous block of the same playback left them. No device, no threads.
#ifndef PLATFORM_VOCARELL_PLAYBACK_EFFECTS_H
#define PLATFORM_VOCARELL_PLAYBACK_EFFECTS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/vocarell.h"

// The device-wide values as the driver stores them (any 32-bit value; playback clamps them).
struct QxDeviceWideValues {
  DWORD tone = kQxMciDefaultTone;
  DWORD speed = kQxMciDefaultSpeed;
  DWORD volume = kQxMciDefaultVolume;
};

class CQxPlaybackEffects {
 public:
  // One playback at rate_hz samples per second.
  explicit CQxPlaybackEffects(unsigned long rate_hz);
  // Replaces *out with the samples that play the count samples of in under values; consecutive calls
  // continue one stream. The default values give in unchanged on a new object.
  void Process(const QxDeviceWideValues& values, const int16_t* in, size_t count, std::vector<int16_t>* out);

 private:
  double m_low_pass_factor;
  double m_low = 0;            // the low-pass filter's last output
  int16_t m_previous = 0;      // the last shaped sample of the previous block
  double m_next = 1;           // where the next output sample lies, in input samples after m_previous
  std::vector<int16_t> m_shaped;
};

#endif  // PLATFORM_VOCARELL_PLAYBACK_EFFECTS_H
