// Distance of a feature vector to one prototype, the inner loop of the recognizer core. Both sides
// are stored halved: the feature byte v as v / 2 + 128 (128-255), the prototype byte p as p / 2
// (0-127, from CQxRcgSegment's distance form), so that a byte-wise difference never borrows. The
// distance is 2 × Σ |⌊v/2⌋ − ⌊p/2⌋| + weight.
//
// Two forms with one result: the plain form works on four bytes per 32-bit word; the fast form uses
// 16-byte sums of absolute differences. The plain core library uses the first, the fast one the
// second (chosen when the core is compiled, QX_FAST_DISTANCES).
#ifndef RECOGNITION_CORE_PROTO_DISTANCE_H
#define RECOGNITION_CORE_PROTO_DISTANCE_H

#include <cstdint>

// feature: 32 stored bytes (v / 2 + 128); proto: 32 halved prototype bytes (16-byte aligned).
uint32_t QxProtoDistancePlain(const uint8_t* feature, const uint8_t* proto, uint32_t weight);
// feature_halved: the 32 feature bytes as v / 2 (16-byte aligned); proto as above.
uint32_t QxProtoDistanceFast(const uint8_t* feature_halved, const uint8_t* proto, uint32_t weight);

#endif  // RECOGNITION_CORE_PROTO_DISTANCE_H
