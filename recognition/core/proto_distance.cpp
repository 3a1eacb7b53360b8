#include "recognition/core/proto_distance.h"

#include <emmintrin.h>

#include <cstring>

uint32_t QxProtoDistancePlain(const uint8_t* feature, const uint8_t* proto, uint32_t weight) {
  // Per byte x = (128 + a) − b with a, b in 0..127: never borrows into the next byte, and x ^ 0x80 is
  // a − b as a signed byte. Its absolute value is taken per byte, then summed in 16-bit lanes (at
  // most 4 × 2 × 128 each), eight bytes a step.
  constexpr uint64_t kOnes = 0x0101010101010101u, kLowBytes = 0x00FF00FF00FF00FFu;
  uint64_t lanes = 0;
  for (int i = 0; i < 32; i += 8) {
    uint64_t f, p;
    std::memcpy(&f, feature + i, 8);
    std::memcpy(&p, proto + i, 8);
    const uint64_t diff = (f - p) ^ (kOnes * 0x80);
    const uint64_t negative = (diff >> 7) & kOnes;
    const uint64_t magnitude = (diff ^ (negative * 0xFF)) + negative;
    lanes += (magnitude & kLowBytes) + ((magnitude >> 8) & kLowBytes);
  }
  // The four lanes' sum (at most 32 × 128) lands in the top lane.
  return 2 * static_cast<uint32_t>((lanes * 0x0001000100010001u) >> 48) + weight;
}

uint32_t QxProtoDistanceFast(const uint8_t* feature_halved, const uint8_t* proto, uint32_t weight) {
  const __m128i f0 = _mm_load_si128(reinterpret_cast<const __m128i*>(feature_halved));
  const __m128i f1 = _mm_load_si128(reinterpret_cast<const __m128i*>(feature_halved + 16));
  const __m128i p0 = _mm_load_si128(reinterpret_cast<const __m128i*>(proto));
  const __m128i p1 = _mm_load_si128(reinterpret_cast<const __m128i*>(proto + 16));
  const __m128i sums = _mm_add_epi64(_mm_sad_epu8(f0, p0), _mm_sad_epu8(f1, p1));
  const uint32_t total = static_cast<uint32_t>(_mm_cvtsi128_si32(sums)) +
                         static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  return 2 * total + weight;
}
