// Names that the store turns into file or folder names (a user's training log, a language's
// import folder) must stay one plain name inside their folder.
#ifndef RECOGNITION_STORE_STORE_NAME_H
#define RECOGNITION_STORE_STORE_NAME_H

#include "platform/basalk.h"

// False for an empty name, a name longer than 200 bytes, one holding "..", ending in a dot or blank, a
// path separator, a drive colon, a character Windows refuses in file names (< > " | ? *), a control
// character, and the device names (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-9, LPT0-9 and
// COM or LPT with a superscript digit 1-3, in any case,
// with or without an extension).
bool QxIsSafeStoreName(const CQxString& name);

// folder with name appended as one folder level; false (out unchanged) for an unsafe name.
bool QxAppendSafeFolder(const CQxFileName& folder, const CQxString& name, CQxFileName* out);

// The user's sound-file folder below the data root: SOUND\<user>\. False (out unchanged) for an
// unsafe name.
bool QxUserSoundFileFolder(const CQxFileName& data_root, const CQxString& user_name, CQxFileName* out);

#endif  // RECOGNITION_STORE_STORE_NAME_H
