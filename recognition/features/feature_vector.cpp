/*
 * Maps signed float components to bytes centred on 128, so 0 becomes 128 and -0.6 becomes 127.
 */
#include "recognition/features/feature_vector.h"

#include <algorithm>

unsigned char QxPackComponent(float component) {
  const float shifted = component + 128.5f;
  if (!(shifted > 0.0f)) return 0;  // also a not-a-number
  // Clipping must precede the cast, because converting an out-of-range float to unsigned char is
  // undefined.
  if (shifted >= 255.0f) return 255;
  return static_cast<unsigned char>(shifted);
}

void QxPackFeature(const CQxVectorTpl<float>& feature, CQxVector<unsigned char, 32>* packed) {
  const unsigned long n = std::min<unsigned long>(feature.Length(), 32);
  for (unsigned long i = 0; i < n; ++i) (*packed)[i] = QxPackComponent(feature[i]);
  for (unsigned long i = n; i < 32; ++i) (*packed)[i] = 0;
}
