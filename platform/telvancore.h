// Messaging core: messages and addresses, channel names, and the transports between endpoints:
// named-pipe channels between processes (blocking sender, non-blocking receiver), in-process direct
// channels, and TCP for links between brokers and for the audio socket. NetBIOS transports do not
// exist on this platform. Every program that exchanges messages stands on it.
#ifndef PLATFORM_TELVANCORE_H
#define PLATFORM_TELVANCORE_H

#include "platform/telvancore/address.h"
#include "platform/telvancore/message.h"
#include "platform/telvancore/frame.h"
#include "platform/telvancore/channel.h"
#include "platform/telvancore/broker_registry.h"
#include "platform/telvancore/channel_name.h"
#include "platform/telvancore/pipe_channel.h"
#include "platform/telvancore/direct_channel.h"
#include "platform/telvancore/socket_channel.h"

#endif  // PLATFORM_TELVANCORE_H
