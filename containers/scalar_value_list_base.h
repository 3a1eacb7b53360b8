// CQxScalarValueListBase: the list base for plain-byte element types (integers, pointers, packed
// records). Its elements are copied, compared, written and read as raw memory: sizeof(T) bytes each,
// all-zero bytes being an element's initial value. Storage belongs to the concrete lists.
#ifndef CONTAINERS_SCALAR_VALUE_LIST_BASE_H
#define CONTAINERS_SCALAR_VALUE_LIST_BASE_H

#include <cstring>
#include <ostream>
#include <type_traits>

#include "containers/list_base.h"
#include "containers/list_stream.h"

template <class T>
class CQxScalarValueListBase : public CQxListBase<T> {
  static_assert(std::is_trivially_copyable_v<T>, "scalar lists move their elements as raw bytes");

 public:
  // 1 when the counts are equal and the element arrays are byte-identical, else 0.
  virtual int operator==(const CQxScalarValueListBase& other) const {
    if (this->m_count != other.m_count) return 0;
    if (this->m_count == 0) return 1;
    return std::memcmp(this->m_data, other.m_data, this->m_count * sizeof(T)) == 0 ? 1 : 0;
  }
  virtual int operator!=(const CQxScalarValueListBase& other) const { return operator==(other) ? 0 : 1; }
  // Empties the list (what happens to the storage is the concrete list's rule).
  virtual void Clear() = 0;
  // The list block: u32 count, then the count x sizeof(T) bytes of the element array.
  virtual void Write(std::ostream& out) const {
    QxWriteU32(out, this->m_count);
    if (this->m_count != 0) {
      out.write(reinterpret_cast<const char*>(this->m_data),
                static_cast<std::streamsize>(this->m_count) * static_cast<std::streamsize>(sizeof(T)));
    }
  }
  // Replaces the content with a list block read from the stream. A bad count or a stream that ends
  // inside the elements leaves the list empty with failbit set.
  virtual void Read(std::istream& in) = 0;

  // Empties the list (the name some callers use for Clear).
  void RemoveAll() { Clear(); }

 protected:
  CQxScalarValueListBase() = default;
  // Reads a list block after the list was cleared: true with *block (C heap, exactly *count slots).
  static bool ReadBlock(std::istream& in, T** block, unsigned long* count) {
    unsigned long n = 0;
    if (!QxReadListCount(in, sizeof(T), &n)) return false;
    T* read = QxReadScalarElements<T>(in, n);
    if (n != 0 && read == nullptr) return false;
    *block = read;
    *count = n;
    return true;
  }
};

template <class T>
std::ostream& operator<<(std::ostream& out, const CQxScalarValueListBase<T>& list) {
  list.Write(out);
  return out;
}

template <class T>
std::istream& operator>>(std::istream& in, CQxScalarValueListBase<T>& list) {
  list.Read(in);
  return in;
}

#endif  // CONTAINERS_SCALAR_VALUE_LIST_BASE_H
