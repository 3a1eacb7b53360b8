// The store's folder as the recognition server configures it: the value "Data Root" of the registry
// key "Persistent Data Server" (machine-wide), or the built-in folder when the value is missing or
// empty. The server passes it as both roots of the one CQxPersistentDataManager.
#ifndef RECOGNITION_STORE_PERSISTENT_DATA_ROOT_H
#define RECOGNITION_STORE_PERSISTENT_DATA_ROOT_H

#include "platform/basalk.h"

inline constexpr const char* kQxPersistentDataServerKey = "Persistent Data Server";
inline constexpr const char* kQxDataRootValue = "Data Root";
inline constexpr const char* kQxDefaultDataRoot = "C:\\BREVO\\TESTDATA\\PDS\\";

// The configured folder with a trailing backslash.
CQxFileName QxGetPersistentDataRoot();

#endif  // RECOGNITION_STORE_PERSISTENT_DATA_ROOT_H
