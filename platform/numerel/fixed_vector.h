// CQxVector<T, N>: N components of T held in place, no allocation. CQxVector<unsigned char, 32> is
// the feature vector that feature extraction hands to the recognizer core (32 bytes per 10 ms).
// A plain value type: copyable, comparable, zero-filled when made.
#ifndef PLATFORM_NUMEREL_FIXED_VECTOR_H
#define PLATFORM_NUMEREL_FIXED_VECTOR_H

#include <array>
#include <cassert>

template <typename T, unsigned long N>
class CQxVector {
 public:
  CQxVector() { m_components.fill(T(0)); }

  static constexpr unsigned long Size() { return N; }
  T& operator[](unsigned long i) {
    assert(i < N);
    return m_components[i];
  }
  const T& operator[](unsigned long i) const {
    assert(i < N);
    return m_components[i];
  }
  T* GetComponentPtr() { return m_components.data(); }
  const T* GetComponentPtr() const { return m_components.data(); }

  bool operator==(const CQxVector& other) const { return m_components == other.m_components; }
  bool operator!=(const CQxVector& other) const { return !(*this == other); }

 private:
  std::array<T, N> m_components;
};

#endif  // PLATFORM_NUMEREL_FIXED_VECTOR_H
