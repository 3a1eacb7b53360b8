// Registry values the recognizer engine reads, each below the registry root (machine-wide).
#ifndef RECOGNITION_ENGINE_RECOGNIZER_SETTINGS_H
#define RECOGNITION_ENGINE_RECOGNIZER_SETTINGS_H

#include "platform/basalk.h"

inline constexpr const char* kQxAudioServerKey = "AudioServer";
inline constexpr const char* kQxUseMCIValue = "UseMCI";
inline constexpr const char* kQxRecognitionServerKey = "Recognition Server";
// Interface (an IPv4 address text) the audio socket listens on; loopback when missing or empty.
inline constexpr const char* kQxAudioInterfaceValue = "Audio Interface";

// Nonzero when "AudioServer\UseMCI" is "ON"; a missing key or value counts as "OFF". The key is not created.
unsigned long QxUseMCIAudio();
// "Recognition Server\Audio Interface", or "127.0.0.1".
CQxString QxGetAudioSocketInterface();

#endif  // RECOGNITION_ENGINE_RECOGNIZER_SETTINGS_H
