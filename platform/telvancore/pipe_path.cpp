/*
 * Builds a channel's pipe path, replacing backslashes first because Windows allows none inside a
 * pipe name.
 */
#include "platform/telvancore/pipe_path.h"

#include "platform/basalk/instance.h"

std::string QxPipePath(const CQxString& channel_name) {
  std::string name = channel_name.str();
  for (char& c : name)
    if (c == '\\') c = '/';
  return "\\\\.\\pipe\\QxTelvan." + QxInstanceName(CQxString(name)).str();
}
