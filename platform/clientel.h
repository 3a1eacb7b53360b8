// Client library of the front-end: the client program's registration with the broker, the system's
// current user, the store's users, documents with their sound files, the phrases of command groups and the
// control server's buttons. This header gathers its concept headers.
#ifndef PLATFORM_CLIENTEL_H
#define PLATFORM_CLIENTEL_H

#include "platform/clientel/application.h"
#include "platform/clientel/system.h"
#include "platform/clientel/data_storage.h"
#include "platform/clientel/sound_file_check.h"
#include "platform/clientel/sound_file_placement.h"
#include "platform/clientel/document.h"
#include "platform/clientel/phrase_list.h"
#include "platform/clientel/capi_server.h"
#include "platform/clientel/button_control.h"

#endif  // PLATFORM_CLIENTEL_H
