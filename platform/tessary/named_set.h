// CQxNamedSet: a chunked value list of named descriptors (T derives from CQxNamedObject) in which
// every name occurs at most once. Stream form: the list's own (u32 count, then each element).
// The user, context and language lists of the store are such sets, stored whole.
#ifndef PLATFORM_TESSARY_NAMED_SET_H
#define PLATFORM_TESSARY_NAMED_SET_H

#include "containers/chunk_value_list.h"
#include "platform/tessary/named_object.h"

template <class T>
class CQxNamedSet : public CQxChunkValueList<T> {
 public:
  CQxNamedSet() : CQxChunkValueList<T>(0, 8) {}

  // Index of the element with this name, or -1.
  long Find(const CQxString& name) const {
    for (unsigned long i = 0; i < this->Length(); ++i) {
      if (this->Get(i).GetName() == name) return static_cast<long>(i);
    }
    return -1;
  }
  // Appends; 0 when the name is present. (The list's positional Insert and Add do not check names.)
  unsigned long Insert(const T& item) {
    if (Find(item.GetName()) >= 0) return 0;
    CQxChunkValueList<T>::Insert(item, -1);
    return 1;
  }
  // The same as Insert.
  unsigned long Add(const T& item) { return Insert(item); }
  // Removes the element with this name; 0 when there is none.
  unsigned long Remove(const CQxString& name) {
    long index = Find(name);
    if (index < 0) return 0;
    this->Delete(static_cast<unsigned long>(index));
    return 1;
  }
};

#endif  // PLATFORM_TESSARY_NAMED_SET_H
