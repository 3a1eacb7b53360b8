// Client library of the front-end: the client program's registration with the broker, the system's
// current user, the store's users, documents with their sound files, the phrases of command groups and the
// control server's buttons. This header gathers its concept headers.
#ifndef CLIENTS_CLIENTEL_H
#define CLIENTS_CLIENTEL_H

#include "clients/clientel/application.h"
#include "clients/clientel/system.h"
#include "clients/clientel/data_storage.h"
#include "clients/clientel/sound_file_check.h"
#include "clients/clientel/sound_file_placement.h"
#include "clients/clientel/document.h"
#include "clients/clientel/phrase_list.h"
#include "clients/clientel/capi_server.h"
#include "clients/clientel/button_control.h"

#endif  // CLIENTS_CLIENTEL_H
