// CQxIntegerMap: a hash map from keys that are integers or pointers to values, built once for one
// computation, filled with Bind and queried with its call operator; no removal. The bucket count is
// a prime from a fixed table chosen from the expected number of bindings (or that number itself when
// it is larger than the table); a key's bucket is its integer value (a pointer's address) modulo the
// bucket count. Each bucket chains from the newest entry to the oldest, so a key bound twice yields
// the newer value. Bindings beyond the expected number are kept as well (the entry arrays grow; the
// buckets stay).
#ifndef CONTAINERS_INTEGER_MAP_H
#define CONTAINERS_INTEGER_MAP_H

#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

#include "platform/basalk/object.h"

template <class K, class V>
class CQxIntegerMap : public CQxObject {
  static_assert(std::is_pointer_v<K> || std::is_integral_v<K>, "keys are integers or pointers");

 public:
  // The largest primes below 2^4 .. 2^18.
  static constexpr unsigned long kSizes[] = {13,   31,   61,    127,   251,   509,    1021,  2039,
                                             4093, 8191, 16381, 32749, 65521, 131071, 262139};

  explicit CQxIntegerMap(unsigned int requested) : m_heads(BucketCount(requested), -1) {
    m_keys.reserve(m_heads.size());
    m_values.reserve(m_heads.size());
    m_next.reserve(m_heads.size());
  }
  CQxIntegerMap(const CQxIntegerMap&) = default;
  CQxIntegerMap& operator=(const CQxIntegerMap&) = default;

  static unsigned long BucketCount(unsigned int requested) {
    unsigned long i = 0;
    while (i + 1 < std::size(kSizes) && kSizes[i] < requested) ++i;
    return kSizes[i] > requested ? kSizes[i] : requested;
  }

  void Bind(const K& key, const V& value) {
    long& head = m_heads[Bucket(key)];
    m_keys.push_back(key);
    m_values.push_back(value);
    m_next.push_back(head);
    head = static_cast<long>(m_keys.size() - 1);
  }
  // The value bound last to key, or 0 (V()) when it was never bound.
  V operator()(const K& key) const {
    for (long e = m_heads[Bucket(key)]; e != -1; e = m_next[e]) {
      if (m_keys[e] == key) return m_values[e];
    }
    return V();
  }

  unsigned long GetSize() const { return static_cast<unsigned long>(m_heads.size()); }

 private:
  unsigned long Bucket(const K& key) const {
    uint64_t value;
    if constexpr (std::is_pointer_v<K>) {
      value = reinterpret_cast<uintptr_t>(key);
    } else {
      value = static_cast<uint64_t>(static_cast<std::make_unsigned_t<K>>(key));
    }
    return static_cast<unsigned long>(value % m_heads.size());
  }

  std::vector<K> m_keys;
  std::vector<V> m_values;
  std::vector<long> m_heads;
  std::vector<long> m_next;
};

#endif  // CONTAINERS_INTEGER_MAP_H
