// Where the recognizer reads sound files: only inside the user's sound-file folder of the store's
// data root. A client that recognises a file from elsewhere places a copy there first.
#ifndef CLIENTS_CLIENTEL_SOUND_FILE_PLACEMENT_H
#define CLIENTS_CLIENTEL_SOUND_FILE_PLACEMENT_H

#include <string>

// The sound file inside user's folder (made when missing) into *placed: the file itself when it lies
// there, else a copy of the same name (an older copy is replaced). false when the folder cannot be
// named or made, or the copy fails.
bool QxPlaceSoundFile(const std::string& user, const std::string& file, std::string* placed);

#endif  // CLIENTS_CLIENTEL_SOUND_FILE_PLACEMENT_H
