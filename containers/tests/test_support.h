// Helpers of the container tests: an element type that counts its lives and its comparisons, byte
// images of streams, and a stream that cannot seek (as a pipe or socket would be).
#ifndef CONTAINERS_TESTS_TEST_SUPPORT_H
#define CONTAINERS_TESTS_TEST_SUPPORT_H

#include <cstdint>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "containers/list_base.h"
#include "platform/basalk/stream_io.h"

// Counts constructions and destructions: at the end of a test Live() must be 0 again. Copy
// construction is deleted because the value lists must never use it. Stream form: u32 value.
class Tracked {
 public:
  Tracked() { ++s_live; }
  Tracked(int value) : m_value(value) { ++s_live; }  // NOLINT: tables of values read better
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked& other) {
    m_value = other.m_value;
    return *this;
  }
  ~Tracked() {
    // A second destruction of one object finds the mark already gone.
    if (m_mark != kMark) ++s_bad_destructions;
    m_mark = 0;
    --s_live;
  }
  int Value() const { return m_value; }
  friend int operator!=(const Tracked& a, const Tracked& b) {
    ++s_compares;
    return a.m_value != b.m_value;
  }
  friend std::ostream& operator<<(std::ostream& out, const Tracked& t) {
    QxWriteU32(out, static_cast<uint32_t>(t.m_value));
    return out;
  }
  friend std::istream& operator>>(std::istream& in, Tracked& t) {
    uint32_t v = 0;
    if (QxReadU32(in, &v)) t.m_value = static_cast<int>(v);
    return in;
  }

  static inline long s_live = 0;
  static inline long s_compares = 0;
  static inline long s_bad_destructions = 0;

 private:
  static constexpr uint32_t kMark = 0x7EC0DE01;
  int m_value = 0;
  uint32_t m_mark = kMark;
};

template <class List>
std::vector<int> Values(const List& list) {
  std::vector<int> out;
  for (unsigned long i = 0; i < list.Length(); ++i) out.push_back(static_cast<int>(list.Get(i).Value()));
  return out;
}

template <class List>
std::vector<long long> Scalars(const List& list) {
  std::vector<long long> out;
  for (unsigned long i = 0; i < list.Length(); ++i) out.push_back(static_cast<long long>(list.Get(i)));
  return out;
}

// The list's element array (null when it holds no storage).
template <class T>
const T* Data(const CQxListBase<T>& list) {
  return list;
}

// The bytes a writer produced.
template <class Writable>
std::vector<uint8_t> Image(const Writable& w) {
  std::ostringstream out(std::ios::binary);
  out << w;
  std::string s = out.str();
  return std::vector<uint8_t>(s.begin(), s.end());
}

inline std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// An input stream over bytes that refuses to seek, so a reader cannot measure what is left.
class UnseekableBuffer : public std::streambuf {
 public:
  explicit UnseekableBuffer(std::string bytes) : m_bytes(std::move(bytes)) {
    setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
  }

 private:
  std::string m_bytes;
};

#endif  // CONTAINERS_TESTS_TEST_SUPPORT_H
