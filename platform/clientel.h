// Client library of the front-end: the client program's registration with the broker, the system's
// current user, the store's users, documents with their sound files, and the phrases of command
// groups. This header gathers its concept headers.
#ifndef PLATFORM_CLIENTEL_H
#define PLATFORM_CLIENTEL_H

#include "platform/clientel/application.h"
#include "platform/clientel/system.h"
#include "platform/clientel/data_storage.h"
#include "platform/clientel/sound_file_check.h"
#include "platform/clientel/sound_file_placement.h"
#include "platform/clientel/document.h"
#include "platform/clientel/phrase_list.h"

#endif  // PLATFORM_CLIENTEL_H
