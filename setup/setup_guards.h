// The setup's writes that reach beyond its own data: the recursive delete of an old destination folder,
// the registry-root file beside the programs, and the removal of the per-user settings tree. Each
// checks what it is given first, so that a bad path or root can never take a drive or a hive with it.
#ifndef SETUP_SETUP_GUARDS_H
#define SETUP_SETUP_GUARDS_H

#include "platform/basalk.h"

// True for an absolute folder "X:\a\..." at least one level below a drive root whose components are
// neither empty nor "." or ".."; a trailing backslash is allowed. False for an empty path, a drive or
// its root, a relative path, a share, and any path that a recursive delete must not be handed.
bool QxIsDeletableFolder(const CQxString& folder);

// True when folder holds the system's data and nothing else: the store's file table "pfiles.ini" at
// its top, and beside it only folders of the store's names (1 to 8 letters or digits: its data types,
// "BACKUP", "LOG", "SOUND") and the users' lock files ("<user>.lck"); or nothing at all. Subfolders are
// not looked into. False for a folder that cannot be read.
bool QxHoldsOnlySystemData(const CQxString& folder);

// Deletes the folder with everything below it when QxIsDeletableFolder and QxHoldsOnlySystemData allow
// it; false otherwise or when the deletion failed.
bool QxDeleteOldFolder(const CQxString& folder);

// Writes the registry-root file at path with root (section "Registry", key "Root") only when the file
// does not exist, and then makes root the process's registry root. An existing file is never changed.
// False when the file was missing and could not be written.
bool QxWriteRegistryRootFile(const CQxString& path, const CQxString& root);

// True for a registry root of at least three components below "SOFTWARE" ("SOFTWARE\maker\product"),
// none of them empty.
bool QxIsDeletableRegistryRoot(const CQxString& root);

// Deletes the per-user tree of the process's current registry root (HKEY_CURRENT_USER\<root>) with all it
// holds, when QxIsDeletableRegistryRoot allows the root; false otherwise or when the deletion failed.
bool QxDeleteUserSettings();

#endif  // SETUP_SETUP_GUARDS_H
