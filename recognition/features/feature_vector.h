// Quantisation of a float feature frame into the 32-byte feature vector the recognizer core reads:
// component c becomes trunc(min(255, max(0, c + 128.5))), i.e. c + 128 rounded half up and clipped.
// Components beyond the frame's length stay 0; a not-a-number component becomes 0.
#ifndef RECOGNITION_FEATURES_FEATURE_VECTOR_H
#define RECOGNITION_FEATURES_FEATURE_VECTOR_H

#include "platform/numerel.h"

// Packs the first (at most 32) components of feature into *packed; the others become 0.
void QxPackFeature(const CQxVectorTpl<float>& feature, CQxVector<unsigned char, 32>* packed);
// One component.
unsigned char QxPackComponent(float component);

#endif  // RECOGNITION_FEATURES_FEATURE_VECTOR_H
