/*
 * Passes frames through one for one, multiplying them by the descriptor's vector, and keeps no
 * history between calls.
 */
#include "recognition/features/scaling_feature_filter.h"

CQxScalingFeatureFilter::CQxScalingFeatureFilter(CQxFeatureSource* input, const CQxScalingFeatureDsc& descriptor)
    : CQxFeatureFilter(input), m_descriptor(descriptor), m_input_frame(descriptor.GetDimension()) {
  // Equal lengths are required here because GetNextFeature indexes the input frame by the length
  // of the scaling vector without a further check.
  if (!input || InputDimension() != descriptor.GetDimension())
    throw CQxSeriousException(0, "CQxScalingFeatureFilter", "CQxScalingFeatureFilter", "", "Invalid feature source");
}

unsigned long CQxScalingFeatureFilter::GetNextFeature(CQxVectorTpl<float>* feature) {
  if (!Input()->GetNextFeature(&m_input_frame)) return 0;
  const CQxVectorTpl<float>& scaling = m_descriptor.GetScalingVector();
  QxSizeFeature(feature, scaling.Length());
  for (unsigned long k = 0; k < scaling.Length(); ++k) (*feature)[k] = m_input_frame[k] * scaling[k];
  return 1;
}
