// Channel names and the in-process switch of the messaging core.
#ifndef PLATFORM_TELVANCORE_CHANNEL_NAME_H
#define PLATFORM_TELVANCORE_CHANNEL_NAME_H

#include "platform/basalk.h"
#include "platform/telvancore/broker_registry.h"

// Name of the one-way channel from endpoint a to endpoint b: a, ">", b.
CQxString QXCreateCommChannelName(const CQxString& a, const CQxString& b);

// Registry value (DWORD, key "Broker" below the root) that puts audio channels in-process.
inline constexpr const char* kQxUseDirectTelvanValue = "UseDirectTelvan";
// Nonzero when "UseDirectTelvan" is set to a nonzero value; read on every call.
unsigned long QXIsDirectTelvan();

#endif  // PLATFORM_TELVANCORE_CHANNEL_NAME_H
