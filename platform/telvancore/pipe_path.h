// The named pipe of a channel (pipe_channel.h): "\\.\pipe\QxTelvan." then the current system
// instance's name (platform/basalk/instance.h) for the channel name with each backslash written as "/".
#ifndef PLATFORM_TELVANCORE_PIPE_PATH_H
#define PLATFORM_TELVANCORE_PIPE_PATH_H

#include <string>

#include "platform/basalk/qx_string.h"

std::string QxPipePath(const CQxString& channel_name);

#endif  // PLATFORM_TELVANCORE_PIPE_PATH_H
