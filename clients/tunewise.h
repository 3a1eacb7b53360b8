// tunewise: the acoustic adaptation library: a wizard that adapts the user's references to what they
// dictated. Here a stand-in (see tunewise/adaptation_wizard.h).
#ifndef CLIENTS_TUNEWISE_H
#define CLIENTS_TUNEWISE_H

#include "clients/tunewise/adaptation_wizard.h"

#endif  // CLIENTS_TUNEWISE_H
