/*
 * Starts from the built-in folder and replaces it only when the key opens and yields a non-empty
 * value, so a failed lookup falls back.
 */
#include "recognition/store/persistent_data_root.h"

CQxFileName QxGetPersistentDataRoot() {
  CQxString folder = kQxDefaultDataRoot;
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey key;
  CQxString value;
  if (root.OpenSubKey(kQxPersistentDataServerKey, key, 0) && key.GetValue(kQxDataRootValue, value) &&
      !value.IsEmpty())
    folder = value;
  CQxFileName name;
  name.SetFolder(folder);
  return name;
}
