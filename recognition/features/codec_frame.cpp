/*
 * Decodes the reflection coefficients and energy of one codec frame. QxCodecReflection has the 20
 * indexes unpacked first, then shifts each by its own offset into a shared 49-entry table, built
 * on first use. The index fields take 66 bits after the two skipped ones, so they end within byte
 * 8; the energy is read separately from byte 23.
 */
#include "recognition/features/codec_frame.h"

#include <array>
#include <cmath>

namespace {

constexpr int kTableSize = 49;
constexpr int kOffsets[kQxCodecCoefficients] = {13, 0, 16, 12, 16, 13, 16, 14, 18, 16,
                                                18, 17, 19, 17, 19, 18, 19, 17, 19, 18};

const std::array<double, kTableSize>& ReflectionTable() {
  static const std::array<double, kTableSize> table = [] {
    std::array<double, kTableSize> t{};
    // Entry 21 is zero, lower entries are negative and higher ones positive; the values stay
    // inside -1 to 1.
    for (int x = 0; x < kTableSize; ++x) t[x] = std::round(std::tanh((x - 21) / 8.0) * 10000.0) / 10000.0;
    return t;
  }();
  return table;
}

// Reads bit fields from a byte string, most significant bit first.
class BitReader {
 public:
  BitReader(const unsigned char* bytes, int start_bit) : m_bytes(bytes), m_bit(start_bit) {}
  unsigned Take(int width) {
    unsigned v = 0;
    for (int i = 0; i < width; ++i, ++m_bit) v = (v << 1) | ((m_bytes[m_bit / 8] >> (7 - m_bit % 8)) & 1u);
    return v;
  }

 private:
  const unsigned char* m_bytes;
  int m_bit;
};

}  // namespace

void QxUnpackCodecIndexes(const unsigned char* frame, int* i) {
  BitReader bits(frame, 2);  // bits 0 and 1 are skipped
  unsigned v = bits.Take(9);
  // Several indexes share one field as mixed-radix digits: 100 gives i[0] = 7 and i[3] = 2, as 7 *
  // 14 + 2 = 100.
  i[0] = v / 14, i[3] = v % 14;
  v = bits.Take(15);
  i[1] = v / 1155, i[2] = (v / 77) % 15, i[7] = (v / 7) % 11, i[11] = v % 7;
  v = bits.Take(11);
  i[4] = v / 156, i[5] = (v / 12) % 13, i[6] = v % 12;
  v = bits.Take(6);
  i[8] = v / 7, i[12] = v % 7;
  v = bits.Take(9);
  i[9] = v / 64, i[10] = (v / 8) % 8, i[13] = v % 8;
  v = bits.Take(8);
  i[14] = v / 36, i[15] = (v / 6) % 6, i[16] = v % 6;
  v = bits.Take(8);
  i[17] = v / 36, i[18] = (v / 6) % 6, i[19] = v % 6;
}

bool QxCodecReflection(const unsigned char* frame, double* k) {
  int indexes[kQxCodecCoefficients];
  QxUnpackCodecIndexes(frame, indexes);
  const auto& table = ReflectionTable();
  for (int n = 0; n < kQxCodecCoefficients; ++n) {
    const int x = kOffsets[n] + indexes[n];
    // A field can hold more than the table covers: 511 gives index 36, and 13 + 36 = 49 is
    // refused. Coefficients before the bad one have already been written to k.
    if (x >= kTableSize) return false;
    k[n + 1] = table[x];
  }
  return true;
}

int QxCodecEnergy(const unsigned char* frame) { return static_cast<signed char>(frame[23]); }
