// CQxVoidPtrList: the kernel's untyped pointer list, a chunked scalar list of void * (entries are
// pointer values; new entries are null). It is the storage behind every CQxPtrList.
#ifndef CONTAINERS_VOID_PTR_LIST_H
#define CONTAINERS_VOID_PTR_LIST_H

#include "containers/chunk_scalar_value_list.h"

class CQxVoidPtrList : public CQxChunkScalarValueList<void*> {
 public:
  explicit CQxVoidPtrList(unsigned long n = 0, unsigned long chunk = 1) : CQxChunkScalarValueList<void*>(n, chunk) {}
  CQxVoidPtrList(const CQxVoidPtrList& other) = default;
  CQxVoidPtrList& operator=(const CQxVoidPtrList& other) {
    CQxChunkScalarValueList<void*>::operator=(other);
    return *this;
  }
};

#endif  // CONTAINERS_VOID_PTR_LIST_H
