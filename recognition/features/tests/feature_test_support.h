// Test support: helpers that pull every frame of a feature source and compare frame lists, and a
// feature source of given frames (the audio side is in test_audio.h).
#ifndef RECOGNITION_FEATURES_TESTS_FEATURE_TEST_SUPPORT_H
#define RECOGNITION_FEATURES_TESTS_FEATURE_TEST_SUPPORT_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "recognition/features/feature_source.h"
#include "recognition/features/testing/test_audio.h"

// Every frame the source gives (as plain float rows of its dimension).
inline std::vector<std::vector<float>> QxPullAll(CQxFeatureSource* source) {
  std::vector<std::vector<float>> frames;
  const unsigned long dimension = source->GetFeatureDescriptor().GetDimension();
  CQxVectorTpl<float> frame(dimension);
  while (source->GetNextFeature(&frame)) {
    frames.emplace_back(frame.GetComponentPtr(), frame.GetComponentPtr() + dimension);
    if (frames.size() > 100000) break;  // a source that never ends
  }
  return frames;
}

// EXPECT that two frame lists match component by component within tolerance (relative above 1).
inline void QxExpectFramesNear(const std::vector<std::vector<float>>& got, const std::vector<std::vector<double>>& want,
                               double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  int reported = 0;
  for (std::size_t t = 0; t < got.size(); ++t) {
    ASSERT_EQ(got[t].size(), want[t].size()) << "frame " << t;
    for (std::size_t k = 0; k < got[t].size(); ++k) {
      const double limit = tolerance * std::max(1.0, std::fabs(want[t][k]));
      if (std::fabs(got[t][k] - want[t][k]) > limit && reported++ < 10)
        ADD_FAILURE() << "frame " << t << " component " << k << ": got " << got[t][k] << ", want " << want[t][k];
    }
  }
}

// A feature source that hands out given frames. With `available` below the frame count it behaves
// like a chain behind a push source that is waiting for audio: it yields nothing and is not at its
// end until `available` grows or `ended` is set.
class CQxListFeatureSource : public CQxFeatureSource {
 public:
  CQxListFeatureSource(const CQxFeatureDescriptor& descriptor, std::vector<std::vector<float>> frames)
      : m_descriptor(descriptor.Clone()), m_frames(std::move(frames)), available(m_frames.size()) {}
  unsigned long GetNextFeature(CQxVectorTpl<float>* feature) override {
    if (m_next >= available || m_next >= m_frames.size()) return 0;
    const std::vector<float>& f = m_frames[m_next++];
    QxSizeFeature(feature, static_cast<unsigned long>(f.size()));
    for (std::size_t k = 0; k < f.size(); ++k) (*feature)[static_cast<unsigned long>(k)] = f[k];
    return 1;
  }
  unsigned long GetFeatureCount() const override { return static_cast<unsigned long>(m_frames.size()); }
  void Reset() override { m_next = 0; }
  const CQxFeatureDescriptor& GetFeatureDescriptor() const override { return *m_descriptor; }
  unsigned long IsEndOfFeatures() const override { return ended || available >= m_frames.size(); }

 private:
  std::unique_ptr<CQxFeatureDescriptor> m_descriptor;
  std::vector<std::vector<float>> m_frames;
  std::size_t m_next = 0;

 public:
  std::size_t available;
  bool ended = false;
};

#endif  // RECOGNITION_FEATURES_TESTS_FEATURE_TEST_SUPPORT_H
