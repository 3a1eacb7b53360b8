// Reads one object from a file of its own stream form, the way the store reads a stored object
// (QxReadStoredObject), for the imports that fill a store from prepared files.
#ifndef RECOGNITION_STORE_OBJECT_FILE_H
#define RECOGNITION_STORE_OBJECT_FILE_H

#include <fstream>

#include "recognition/store/persistent_object_handler.h"

// False when the file cannot be opened (it is never created), when the object's reader fails or
// raises; the object may then be partly read.
template <class T>
bool QxReadObjectFile(const CQxFileName& file, T& object) {
  std::ifstream in(file.GetOSString().GetText(), std::ios::in | std::ios::binary);
  if (!in.is_open()) return false;
  try {
    QxReadStoredObject(in, object);
  } catch (...) {
    return false;
  }
  return !in.fail();
}

#endif  // RECOGNITION_STORE_OBJECT_FILE_H
