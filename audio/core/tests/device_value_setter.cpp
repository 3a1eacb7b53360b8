// A second process for the tests of the driver's device-wide values: sets one value through the audio
// core's device-wide settings ("volume", "speed" or "tone", then the value). Exit code 0 when it was set,
// 1 for bad arguments, 2 when the driver refused.
#include <cstdlib>
#include <cstring>

#include "audio/core/global_audio.h"

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  const unsigned long value = std::strtoul(argv[2], nullptr, 10);
  try {
    const CQxGlobalAudio& audio = GetGlobalAudio();
    if (std::strcmp(argv[1], "volume") == 0) return audio.SetVolume(value) == 1 ? 0 : 2;
    if (std::strcmp(argv[1], "speed") == 0) return audio.SetPlaybackSpeed(value) == 1 ? 0 : 2;
    if (std::strcmp(argv[1], "tone") == 0) return audio.SetPlaybackTone(value) == 1 ? 0 : 2;
  } catch (...) {
    return 2;
  }
  return 1;
}
