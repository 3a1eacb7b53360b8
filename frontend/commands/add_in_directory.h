// The add-in libraries of the "Add In Directory" setting. Libraries run inside the front-end, so the
// folder must be one the user cannot be tricked into: an absolute folder on a local fixed drive (no
// network share, no relative path that the current directory would decide), and neither in nor below the
// user's or the system's temporary folder, which every program may write. The setup makes the folder
// writable by administrators only.
#ifndef FRONTEND_COMMANDS_ADD_IN_DIRECTORY_H
#define FRONTEND_COMMANDS_ADD_IN_DIRECTORY_H

#include <vector>

#include "platform/basalk.h"

// Whether folder may hold add-ins.
bool QxIsAcceptableAddInFolder(const CQxString& folder);
// The absolute paths of folder's files whose extension is "dll" in any letter case, in the directory's
// order. false (files unchanged) when the folder is refused; true with no files when it cannot be read.
bool QxListAddIns(const CQxString& folder, std::vector<CQxString>* files);

#endif  // FRONTEND_COMMANDS_ADD_IN_DIRECTORY_H
