// Little-endian binary stream helpers shared by every reader and writer of the system.
// Readers never allocate from an unchecked count: QxReadBytes grows its buffer only as data arrives.
#ifndef PLATFORM_BASALK_STREAM_IO_H
#define PLATFORM_BASALK_STREAM_IO_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

void QxWriteU8(std::ostream& out, uint8_t v);
void QxWriteU16(std::ostream& out, uint16_t v);
void QxWriteU32(std::ostream& out, uint32_t v);
void QxWriteU64(std::ostream& out, uint64_t v);
inline void QxWriteI32(std::ostream& out, int32_t v) { QxWriteU32(out, static_cast<uint32_t>(v)); }
// IEEE 754 single and double precision, stored as the little-endian bytes of their bit patterns.
void QxWriteF32(std::ostream& out, float v);
void QxWriteF64(std::ostream& out, double v);

// Each returns false (and sets failbit) when the stream ends early; *v is then unchanged.
bool QxReadU8(std::istream& in, uint8_t* v);
bool QxReadU16(std::istream& in, uint16_t* v);
bool QxReadU32(std::istream& in, uint32_t* v);
bool QxReadU64(std::istream& in, uint64_t* v);
bool QxReadI32(std::istream& in, int32_t* v);
bool QxReadF32(std::istream& in, float* v);
bool QxReadF64(std::istream& in, double* v);

// Reads exactly count bytes into *out (replacing it). On a short stream: false, failbit set,
// *out unchanged. Memory grows with the bytes actually read, never from count alone.
bool QxReadBytes(std::istream& in, std::size_t count, std::string* out);
// Reads exactly count bytes into a caller buffer; false and failbit on a short stream.
bool QxReadRaw(std::istream& in, void* buffer, std::size_t count);

// Whether the stream can still deliver count elements of element_size bytes. Seekable streams are
// measured; for others only the product's overflow is checked (readers then rely on short reads).
bool QxStreamCanHold(std::istream& in, uint64_t count, std::size_t element_size);
// Reads a u32 element count into *count. False with failbit set (and *count unchanged) when it is
// absent, above max_count, or more elements of element_size bytes than QxStreamCanHold allows.
bool QxReadCount(std::istream& in, uint32_t max_count, std::size_t element_size, uint32_t* count);

#endif  // PLATFORM_BASALK_STREAM_IO_H
