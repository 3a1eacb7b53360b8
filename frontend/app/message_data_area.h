// The block "Message data area" in the front-end's process: the system hook maps it at its fixed base
// when it enters a process, so the front-end opens it by loading the hook library from the programs'
// folder once and keeping it for the life of the process.
#ifndef FRONTEND_APP_MESSAGE_DATA_AREA_H
#define FRONTEND_APP_MESSAGE_DATA_AREA_H

#include "platform/basalk.h"

// The block at the fixed base, or null when the library does not load from program_folder (trailing
// backslash) or the block is not mapped there. The first call decides for the process.
void* QxOpenMessageDataArea(const CQxString& program_folder);

#endif  // FRONTEND_APP_MESSAGE_DATA_AREA_H
