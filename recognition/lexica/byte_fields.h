// Little-endian u16 and u32 fields inside byte buffers: the lexicon file headers and records and the
// length fields of the spelling and transcription buffers. Streams use basalk's QxReadU32 and friends.
#ifndef RECOGNITION_LEXICA_BYTE_FIELDS_H
#define RECOGNITION_LEXICA_BYTE_FIELDS_H

#include <cstdint>

inline uint16_t QxGetU16At(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t QxGetU32At(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Stores the low 16 bits of v.
inline void QxPutU16At(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v & 0xFF);
  p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
inline void QxPutU32At(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

#endif  // RECOGNITION_LEXICA_BYTE_FIELDS_H
