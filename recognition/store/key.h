// CQxKey: the storage key of a stored object: a list of strings, the names of the object followed
// by the code of its data type ("ARF" ... "BGI"). Keys are equal when their strings are equal in
// order. Stream form: the list's (u32 count, then each string).
#ifndef RECOGNITION_STORE_KEY_H
#define RECOGNITION_STORE_KEY_H

#include "containers/chunk_value_list.h"
#include "platform/basalk.h"

class CQxKey : public CQxChunkValueList<CQxString> {
 public:
  CQxKey() : CQxChunkValueList<CQxString>(0, 1) {}
  CQxString GetObjectType() const override { return "CQxKey"; }
};

#endif  // RECOGNITION_STORE_KEY_H
