// CQxValueListBase: the list base for class-type elements. Elements are handled only through their
// own operations: default constructor, destructor, copy assignment, operator!= (nonzero when two
// differ), and the binary stream operators << and >>. Element storage is array new / delete from the
// global heap and belongs to the concrete lists.
#ifndef CONTAINERS_VALUE_LIST_BASE_H
#define CONTAINERS_VALUE_LIST_BASE_H

#include <istream>
#include <memory>
#include <ostream>

#include "containers/list_base.h"
#include "containers/list_stream.h"

template <class T>
class CQxValueListBase : public CQxListBase<T> {
 public:
  // 1 when the counts are equal and no pair at one index differs (T's operator!=, in index order,
  // stopping at the first difference), else 0.
  virtual int operator==(const CQxValueListBase& other) const {
    if (this->m_count != other.m_count) return 0;
    for (unsigned long i = 0; i < this->m_count; ++i) {
      if (this->m_data[i] != other.m_data[i]) return 0;
    }
    return 1;
  }
  virtual int operator!=(const CQxValueListBase& other) const { return operator==(other) ? 0 : 1; }
  virtual void Clear() = 0;
  // The list block: u32 count, then each element's own stream form in index order.
  virtual void Write(std::ostream& out) const {
    QxWriteU32(out, this->m_count);
    for (unsigned long i = 0; i < this->m_count; ++i) out << this->m_data[i];
  }
  // Replaces the content with a list block read from the stream. A bad count or a stream that ends
  // inside the elements leaves the list empty with failbit set.
  virtual void Read(std::istream& in) = 0;

  // Empties the list (the name some callers use for Clear).
  void RemoveAll() { Clear(); }

 protected:
  CQxValueListBase() = default;
  // Reads a list block after the list was cleared: true with *elements holding exactly *count.
  static bool ReadElements(std::istream& in, QxElementArray<T>* elements, unsigned long* count) {
    unsigned long n = 0;
    if (!QxReadListCount(in, 1, &n)) return false;
    QxElementArray<T> read = QxReadValueElements<T>(in, n);
    if (n != 0 && !read) return false;
    *elements = std::move(read);
    *count = n;
    return true;
  }
};

template <class T>
std::ostream& operator<<(std::ostream& out, const CQxValueListBase<T>& list) {
  list.Write(out);
  return out;
}

template <class T>
std::istream& operator>>(std::istream& in, CQxValueListBase<T>& list) {
  list.Read(in);
  return in;
}

#endif  // CONTAINERS_VALUE_LIST_BASE_H
