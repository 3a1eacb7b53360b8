// profilon: the user-settings library: the dialog in which a user changes their settings and trains,
// and the new-user wizard. Here a stand-in (see profilon/user_settings_dlg.h).
#ifndef PLATFORM_PROFILON_H
#define PLATFORM_PROFILON_H

#include "platform/profilon/user_settings_dlg.h"

#endif  // PLATFORM_PROFILON_H
