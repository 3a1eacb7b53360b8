// hintara: the "What can I say" window, a tool window that lists the topics of the voice commands a
// user can speak now, each with its phrases. This build's library is our own.
#ifndef PLATFORM_HINTARA_H
#define PLATFORM_HINTARA_H

#include "platform/hintara/wcis_dlg.h"

#endif  // PLATFORM_HINTARA_H
