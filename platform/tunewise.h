// tunewise: the acoustic adaptation library: a wizard that adapts the user's references to what they
// dictated. Here a stand-in (see tunewise/adaptation_wizard.h).
#ifndef PLATFORM_TUNEWISE_H
#define PLATFORM_TUNEWISE_H

#include "platform/tunewise/adaptation_wizard.h"

#endif  // PLATFORM_TUNEWISE_H
