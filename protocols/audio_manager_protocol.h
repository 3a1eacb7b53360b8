// The audio devices' parameters, states and error codes, shared by the recorder and the player: the
// audio manager reads and sets each "simple parameter" by its number, and both servers answer with
// the same codes. Below the servers and their clients, so that both spell them by the same names.
#ifndef PROTOCOLS_AUDIO_MANAGER_PROTOCOL_H
#define PROTOCOLS_AUDIO_MANAGER_PROTOCOL_H

// The simple parameters of a device.
enum QXAUDIO_PARAMETER : int {
  QXAUDIO_PARAM_NONE = -1,               // a command that is not a simple parameter
  QXAUDIO_PARAM_LEVEL_INTERVAL = 0,      // ms between level notices
  QXAUDIO_PARAM_POSITION_INTERVAL = 1,   // ms between position notices
  QXAUDIO_PARAM_LENGTH_INTERVAL = 2,     // the same interval, for length and position notices
  QXAUDIO_PARAM_LENGTH = 3,              // length of the device's sound file, read only
  QXAUDIO_PARAM_POSITION = 4,
  QXAUDIO_PARAM_EOS_TIMEOUT = 5,
  QXAUDIO_PARAM_VOR_TIMEOUT = 6,
  QXAUDIO_PARAM_VOLUME = 7,
  QXAUDIO_PARAM_VOR_LEVEL = 8,
  QXAUDIO_PARAM_TRUNCATE = 9,            // cuts the sound file at the value, set only
  QXAUDIO_PARAM_STATE = 10,              // QXAUDIO_DEVICE_STATE, read only
  QXAUDIO_PARAM_PLAYBACK_SPEED = 11,
  QXAUDIO_PARAM_WRITE_MODE = 12,
  QXAUDIO_PARAM_WIND_FACTOR = 13,
  QXAUDIO_PARAM_MONKEY_CHATTER = 14,
  QXAUDIO_PARAM_PLAYBACK_TONE = 15,
};

// The values of QXAUDIO_PARAM_STATE.
enum QXAUDIO_DEVICE_STATE : unsigned long {
  QXAUDIO_STATE_STOPPED = 0,
  QXAUDIO_STATE_RUNNING = 1,
  QXAUDIO_STATE_PAUSED = 2,
  QXAUDIO_STATE_BELOW_VOR = 3,  // running while the input stays below the voice level
};

// An interval with all bits set: no notices of that kind.
inline constexpr unsigned long kQxNoNotices = 0xFFFFFFFFul;

// Error codes of the servers, the manager and the devices (the core's own codes come as they are).
inline constexpr unsigned long kQxAudioUnknownFailure = 1;
inline constexpr unsigned long kQxAudioOutOfIds = 1;
inline constexpr unsigned long kQxAudioReceiverInput = 10;
inline constexpr unsigned long kQxAudioCodeKeepsId = 12;
inline constexpr unsigned long kQxAudioInvalidId = 13;
inline constexpr unsigned long kQxAudioWrongType = 13;
inline constexpr unsigned long kQxAudioNotSupported = 18;
inline constexpr unsigned long kQxAudioMissingFile = 48;
inline constexpr unsigned long kQxAudioBusy = 73;
inline constexpr unsigned long kQxAudioRegisterFailed = 76;
inline constexpr unsigned long kQxAudioUnregisterFailed = 77;
inline constexpr unsigned long kQxAudioDiskFull = 1996;
// The audio core's codes for a machine without a wave input or output device, as the servers pass them on.
inline constexpr unsigned long kQxAudioNoInputDevice = 1997;
inline constexpr unsigned long kQxAudioNoOutputDevice = 2997;

// The name of a simple parameter ("QXAUDIO_PARAM_VOLUME"), "unknown" for any other number.
inline const char* QxAudioParameterName(int parameter) {
  switch (parameter) {
    case QXAUDIO_PARAM_NONE: return "QXAUDIO_PARAM_NONE";
    case QXAUDIO_PARAM_LEVEL_INTERVAL: return "QXAUDIO_PARAM_LEVEL_INTERVAL";
    case QXAUDIO_PARAM_POSITION_INTERVAL: return "QXAUDIO_PARAM_POSITION_INTERVAL";
    case QXAUDIO_PARAM_LENGTH_INTERVAL: return "QXAUDIO_PARAM_LENGTH_INTERVAL";
    case QXAUDIO_PARAM_LENGTH: return "QXAUDIO_PARAM_LENGTH";
    case QXAUDIO_PARAM_POSITION: return "QXAUDIO_PARAM_POSITION";
    case QXAUDIO_PARAM_EOS_TIMEOUT: return "QXAUDIO_PARAM_EOS_TIMEOUT";
    case QXAUDIO_PARAM_VOR_TIMEOUT: return "QXAUDIO_PARAM_VOR_TIMEOUT";
    case QXAUDIO_PARAM_VOLUME: return "QXAUDIO_PARAM_VOLUME";
    case QXAUDIO_PARAM_VOR_LEVEL: return "QXAUDIO_PARAM_VOR_LEVEL";
    case QXAUDIO_PARAM_TRUNCATE: return "QXAUDIO_PARAM_TRUNCATE";
    case QXAUDIO_PARAM_STATE: return "QXAUDIO_PARAM_STATE";
    case QXAUDIO_PARAM_PLAYBACK_SPEED: return "QXAUDIO_PARAM_PLAYBACK_SPEED";
    case QXAUDIO_PARAM_WRITE_MODE: return "QXAUDIO_PARAM_WRITE_MODE";
    case QXAUDIO_PARAM_WIND_FACTOR: return "QXAUDIO_PARAM_WIND_FACTOR";
    case QXAUDIO_PARAM_MONKEY_CHATTER: return "QXAUDIO_PARAM_MONKEY_CHATTER";
    case QXAUDIO_PARAM_PLAYBACK_TONE: return "QXAUDIO_PARAM_PLAYBACK_TONE";
  }
  return "unknown";
}

#endif  // PROTOCOLS_AUDIO_MANAGER_PROTOCOL_H
