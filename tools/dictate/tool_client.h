// What the tools that drive the running system share beyond the client library (registration, the
// store's users, sound files placed in the user's folder): how long they wait, their error line, and
// the lines of a list file ("<sound file>[<TAB><text>]").
#ifndef TOOLS_DICTATE_TOOL_CLIENT_H
#define TOOLS_DICTATE_TOOL_CLIENT_H

#include <string>
#include <vector>

#include "clients/clientel.h"

// How long a tool waits for the broker, a server's focus or a reply.
inline constexpr unsigned long kQxToolWaitMs = 20000;

// Prints "<tool>: <text>" to standard error and returns code.
int QxToolFail(const char* tool, int code, const std::string& text);

struct QxListLine {
  std::string file, text;
};
// The non-empty lines of a list file; false when it cannot be read or has none.
bool QxReadList(const std::string& path, std::vector<QxListLine>* lines);

#endif  // TOOLS_DICTATE_TOOL_CLIENT_H
