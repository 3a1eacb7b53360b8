// profilon: the user-settings library: the dialog in which a user changes their settings and trains,
// and the new-user wizard. Here a stand-in (see profilon/user_settings_dlg.h).
#ifndef CLIENTS_PROFILON_H
#define CLIENTS_PROFILON_H

#include "clients/profilon/user_settings_dlg.h"

#endif  // CLIENTS_PROFILON_H
