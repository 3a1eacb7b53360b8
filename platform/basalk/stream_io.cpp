/*
 * Turns numbers into little-endian bytes and back by shifting, so the result does not depend on
 * the byte order of the machine. Signed and floating-point values pass through the unsigned
 * integer of the same width. The number and block readers end in QxReadRaw, which turns a short
 * read into false and failbit. QxReadCount and QxReadBytes first ask QxStreamCanHold, so an
 * impossible length is refused before data is read.
 */
#include "platform/basalk/stream_io.h"

#include <bit>
#include <istream>
#include <limits>
#include <ostream>

namespace {

template <typename T>
void WriteLE(std::ostream& out, T v) {
  char bytes[sizeof(T)];
  // Lowest byte first: the 16-bit value 0x1234 is written as 0x34, 0x12.
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  out.write(bytes, sizeof(T));
}

template <typename T>
bool ReadLE(std::istream& in, T* v) {
  unsigned char bytes[sizeof(T)];
  if (!QxReadRaw(in, bytes, sizeof(T))) return false;
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(bytes[i]) << (8 * i);
  *v = value;
  return true;
}

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

void QxWriteU8(std::ostream& out, uint8_t v) { WriteLE(out, v); }
void QxWriteU16(std::ostream& out, uint16_t v) { WriteLE(out, v); }
void QxWriteU32(std::ostream& out, uint32_t v) { WriteLE(out, v); }
void QxWriteU64(std::ostream& out, uint64_t v) { WriteLE(out, v); }
void QxWriteF32(std::ostream& out, float v) { WriteLE(out, std::bit_cast<uint32_t>(v)); }
void QxWriteF64(std::ostream& out, double v) { WriteLE(out, std::bit_cast<uint64_t>(v)); }

bool QxReadU8(std::istream& in, uint8_t* v) { return ReadLE(in, v); }
bool QxReadU16(std::istream& in, uint16_t* v) { return ReadLE(in, v); }
bool QxReadU32(std::istream& in, uint32_t* v) { return ReadLE(in, v); }
bool QxReadU64(std::istream& in, uint64_t* v) { return ReadLE(in, v); }
bool QxReadI32(std::istream& in, int32_t* v) {
  uint32_t u;
  if (!ReadLE(in, &u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}

bool QxReadF32(std::istream& in, float* v) {
  uint32_t bits;
  if (!ReadLE(in, &bits)) return false;
  *v = std::bit_cast<float>(bits);
  return true;
}
bool QxReadF64(std::istream& in, double* v) {
  uint64_t bits;
  if (!ReadLE(in, &bits)) return false;
  *v = std::bit_cast<double>(bits);
  return true;
}

bool QxReadRaw(std::istream& in, void* buffer, std::size_t count) {
  // Reading nothing succeeds just when the stream has not already failed.
  if (count == 0) return static_cast<bool>(in);
  in.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
  if (static_cast<std::size_t>(in.gcount()) != count) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return true;
}

bool QxReadBytes(std::istream& in, std::size_t count, std::string* out) {
  if (!QxStreamCanHold(in, count, 1)) {
    in.setstate(std::ios::failbit);
    return false;
  }
  std::string bytes;
  while (bytes.size() < count) {
    // A count of 150000 is read in steps of 65536, 65536 and 18928 bytes.
    std::size_t step = std::min(kReadChunk, count - bytes.size());
    std::size_t old = bytes.size();
    bytes.resize(old + step);
    if (!QxReadRaw(in, bytes.data() + old, step)) return false;
  }
  *out = std::move(bytes);
  return true;
}

bool QxStreamCanHold(std::istream& in, uint64_t count, std::size_t element_size) {
  if (!in) return false;
  // Dividing the limit tests for overflow without performing the multiplication that would wrap
  // around.
  if (element_size != 0 && count > std::numeric_limits<uint64_t>::max() / element_size) return false;
  uint64_t need = count * element_size;
  std::streampos here = in.tellg();
  if (here == std::streampos(-1)) {
    // Without a position the stream cannot be measured. Failbit is removed because later reads
    // would otherwise fail, and a length that is too large then shows up as a short read.
    in.clear(in.rdstate() & ~std::ios::failbit);
    return true;
  }
  in.seekg(0, std::ios::end);
  std::streampos end = in.tellg();
  // Measuring moved the read position to the end, so it must go back before the caller reads on.
  in.seekg(here);
  if (end == std::streampos(-1) || !in) {
    in.clear();
    in.seekg(here);
    return true;
  }
  // At position 10 of a 50-byte stream, five 8-byte elements need 40 bytes and fit, while six need
  // 48 and do not.
  return need <= static_cast<uint64_t>(end - here);
}

bool QxReadCount(std::istream& in, uint32_t max_count, std::size_t element_size, uint32_t* count) {
  uint32_t n = 0;
  if (!QxReadU32(in, &n)) return false;
  if (n > max_count || !QxStreamCanHold(in, n, element_size)) {
    in.setstate(std::ios::failbit);
    return false;
  }
  *count = n;
  return true;
}
