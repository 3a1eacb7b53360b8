// CQxValueList: the exact-size value list. Its array (array new) holds exactly Length() elements,
// none when empty; every change of the count builds a new array, default-constructs all its slots
// and assigns the surviving elements. Insert, Add, Delete and Reallocate build the new array before
// they change anything, so an allocation failure (std::bad_alloc) leaves the list as it was.
#ifndef CONTAINERS_VALUE_LIST_H
#define CONTAINERS_VALUE_LIST_H

#include "containers/value_list_base.h"

template <class T>
class CQxValueList : public CQxValueListBase<T> {
 public:
  CQxValueList() = default;
  // Copies element by element; the two lists never share storage.
  CQxValueList(const CQxValueList& other) : CQxValueListBase<T>() { *this = other; }
  ~CQxValueList() override { QxGlobalArrayDelete<T>()(this->m_data); }

  void Clear() override {
    QxGlobalArrayDelete<T>()(this->m_data);
    this->m_data = nullptr;
    this->m_count = 0;
  }
  void Read(std::istream& in) override {
    Clear();
    QxElementArray<T> elements;
    if (this->ReadElements(in, &elements, &this->m_count)) this->m_data = elements.release();
  }
  virtual CQxValueList& operator=(const CQxValueList& other) {
    if (&other == this) return *this;
    Clear();
    if (other.m_count == 0) return *this;
    QxElementArray<T> fresh = QxNewElements<T>(other.m_count);
    for (unsigned long i = 0; i < other.m_count; ++i) fresh[i] = other.m_data[i];
    this->m_data = fresh.release();
    this->m_count = other.m_count;
    return *this;
  }
  // Inserts n items before pos; pos < 0 or > count appends. The items may be elements of this list.
  virtual void Insert(const T* items, unsigned long n, long pos) {
    if (items == nullptr || n == 0) return;
    unsigned long count = this->m_count;
    unsigned long at = (pos < 0 || static_cast<unsigned long>(pos) > count) ? count : static_cast<unsigned long>(pos);
    QxElementArray<T> fresh = QxNewElements<T>(QxGrownCount(count, n));
    for (unsigned long i = 0; i < at; ++i) fresh[i] = this->m_data[i];
    for (unsigned long i = 0; i < n; ++i) fresh[at + i] = items[i];
    for (unsigned long i = at; i < count; ++i) fresh[i + n] = this->m_data[i];
    Take(std::move(fresh), count + n);
  }
  virtual void Insert(const T& item, long pos) { Insert(&item, 1, pos); }
  // Appends n items (which may be elements of this list).
  virtual void Add(const T* items, unsigned long n) { Insert(items, n, -1); }
  // Removes element index (past the end: the last one); nothing on an empty list.
  virtual void Delete(unsigned long index) {
    unsigned long count = this->m_count;
    if (count == 0) return;
    if (count == 1) {
      Clear();
      return;
    }
    if (index >= count) index = count - 1;
    QxElementArray<T> fresh = QxNewElements<T>(count - 1);
    for (unsigned long i = 0; i < index; ++i) fresh[i] = this->m_data[i];
    for (unsigned long i = index + 1; i < count; ++i) fresh[i - 1] = this->m_data[i];
    Take(std::move(fresh), count - 1);
  }
  // Sets the count to n: the first min(count, n) elements stay, new ones are default-constructed;
  // the array is replaced even when n equals the count; 0 releases it.
  virtual void Reallocate(unsigned long n) {
    if (n == 0) {
      Clear();
      return;
    }
    QxElementArray<T> fresh = QxNewElements<T>(n);
    for (unsigned long i = 0; i < n && i < this->m_count; ++i) fresh[i] = this->m_data[i];
    Take(std::move(fresh), n);
  }

 private:
  void Take(QxElementArray<T> fresh, unsigned long count) {
    QxGlobalArrayDelete<T>()(this->m_data);
    this->m_data = fresh.release();
    this->m_count = count;
  }
};

#endif  // CONTAINERS_VALUE_LIST_H
