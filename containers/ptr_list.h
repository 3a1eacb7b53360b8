// CQxPtrList: the typed list of object pointers over one owned CQxVoidPtrList, to which it forwards
// every operation (chunked capacity, null new entries, clamped positions). It never owns what the
// entries point to: only DeleteAllObjects deletes them, and only for typed lists (untyped memory is
// freed by its owner with the matching function). Pointer values mean nothing in another process,
// so a pointer list can be written (count, then the raw values) but not read back.
#ifndef CONTAINERS_PTR_LIST_H
#define CONTAINERS_PTR_LIST_H

#include <ostream>
#include <type_traits>

#include "containers/void_ptr_list.h"

template <class TPtr>
class CQxPtrList : public CQxObject {
  static_assert(std::is_pointer_v<TPtr> && sizeof(TPtr) == sizeof(void*), "entries are object pointers");

 public:
  // length null entries; a chunk size of 0 counts as 1.
  explicit CQxPtrList(unsigned long length = 0, unsigned long chunk = 1)
      : m_storage(new CQxVoidPtrList(length, chunk)) {}
  // Same entries and chunk size as the other list; the number is ignored.
  CQxPtrList(const CQxPtrList& other, unsigned long = 0) : m_storage(new CQxVoidPtrList(*other.m_storage)) {}
  // Deletes the storage; the pointees are untouched.
  ~CQxPtrList() override { delete m_storage; }

  // Copies pointer values only.
  virtual CQxPtrList& operator=(const CQxPtrList& other) {
    if (&other != this) *m_storage = *other.m_storage;
    return *this;
  }
  // Equal when both hold the same pointer values in the same order.
  virtual int operator==(const CQxPtrList& other) const { return *m_storage == *other.m_storage; }
  virtual int operator!=(const CQxPtrList& other) const { return *m_storage != *other.m_storage; }
  // Index of the first entry equal to p (null included), -1 when absent.
  virtual long FindPointer(const TPtr& p) const {
    unsigned long count = m_storage->Length();
    for (unsigned long i = 0; i < count; ++i) {
      if (Entry(i) == p) return static_cast<long>(i);
    }
    return -1;
  }
  virtual void Insert(const TPtr* items, unsigned long n, long pos) { m_storage->Insert(Untyped(items), n, pos); }
  virtual void Insert(const TPtr& item, long pos) { Insert(&item, 1, pos); }
  virtual void Add(const TPtr* items, unsigned long n) { m_storage->Add(Untyped(items), n); }
  virtual void Delete(unsigned long first, unsigned long last) { m_storage->Delete(first, last); }
  virtual void Delete(unsigned long index) { m_storage->Delete(index); }
  // No entries and no storage left; deletes nothing.
  virtual void Clear() { m_storage->Clear(); }
  // An index at or past the count yields the last entry; a negative index, taken as unsigned, too.
  virtual const TPtr& operator[](long index) const { return Entry(static_cast<unsigned long>(index)); }
  virtual const TPtr& Get(unsigned long index) const { return Entry(index); }
  virtual operator const TPtr*() const { return reinterpret_cast<const TPtr*>(static_cast<void**>(*m_storage)); }
  virtual operator TPtr*() { return reinterpret_cast<TPtr*>(static_cast<void**>(*m_storage)); }
  // The scalar list block: u32 count, then the raw pointer values.
  virtual void Write(std::ostream& out) const { m_storage->Write(out); }

  unsigned long Length() const { return m_storage->Length(); }
  // The count becomes n: new entries are null, entries cut off are dropped.
  void Reallocate(unsigned long n) { m_storage->Reallocate(n); }
  TPtr& operator[](long index) { return Entry(static_cast<unsigned long>(index)); }
  TPtr& Get(unsigned long index) { return Entry(index); }
  // Deletes every non-null entry once per occurrence, in index order, then empties the list. An
  // object held twice would be deleted twice: owners keep each object once.
  void DeleteAllObjects()
    requires(!std::is_void_v<std::remove_cv_t<std::remove_pointer_t<TPtr>>>)
  {
    static_assert(sizeof(std::remove_pointer_t<TPtr>) > 0, "the element type must be complete");
    unsigned long count = m_storage->Length();
    for (unsigned long i = 0; i < count; ++i) {
      TPtr p = Entry(i);
      if (p != nullptr) delete p;
    }
    m_storage->Clear();
  }

 private:
  TPtr& Entry(unsigned long index) const { return reinterpret_cast<TPtr&>(m_storage->Get(index)); }
  static void* const* Untyped(const TPtr* items) { return reinterpret_cast<void* const*>(items); }

  CQxVoidPtrList* m_storage;
};

#endif  // CONTAINERS_PTR_LIST_H
