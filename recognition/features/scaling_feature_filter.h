// CQxScalingFeatureFilter (descriptor id 5): multiplies each component of its input's frames by the
// scaling vector of its descriptor.
#ifndef RECOGNITION_FEATURES_SCALING_FEATURE_FILTER_H
#define RECOGNITION_FEATURES_SCALING_FEATURE_FILTER_H

#include "recognition/features/feature_source.h"

class CQxScalingFeatureFilter : public CQxFeatureFilter {
 public:
  // Takes ownership of input (also when it throws). The scaling vector must be as long as the input's
  // frames; otherwise throws CQxSeriousException code 0 "Invalid feature source".
  CQxScalingFeatureFilter(CQxFeatureSource* input, const CQxScalingFeatureDsc& descriptor);
  CQxString GetObjectType() const override { return "CQxScalingFeatureFilter"; }

  unsigned long GetNextFeature(CQxVectorTpl<float>* feature) override;
  const CQxFeatureDescriptor& GetFeatureDescriptor() const override { return m_descriptor; }

 private:
  CQxScalingFeatureDsc m_descriptor;
  CQxVectorTpl<float> m_input_frame;
};

#endif  // RECOGNITION_FEATURES_SCALING_FEATURE_FILTER_H
