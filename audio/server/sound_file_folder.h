// Every sound file a client names lies in the configured sound-file folder: a relative name is taken
// inside it, an absolute one must already lie inside it once "." and ".." are resolved. The server
// works with its own rights, so nothing a client sends may reach a file elsewhere.
#ifndef AUDIO_SERVER_SOUND_FILE_FOLDER_H
#define AUDIO_SERVER_SOUND_FILE_FOLDER_H

#include "platform/basalk/qx_string.h"

// Error code (with additional information "outside the sound-file folder") of a refused name.
inline constexpr unsigned long kQxSoundFileRefused = 48;

// The full path of name inside folder (which ends with a backslash); throws CQxSeriousException 48
// (function, class "CQxAudioDevice", parameters = name) for a name outside it. An empty name stays empty.
CQxString QxConfineSoundFile(const CQxString& name, const CQxString& folder, const char* function);

#endif  // AUDIO_SERVER_SOUND_FILE_FOLDER_H
