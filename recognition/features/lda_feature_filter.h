// CQxLdaFeatureFilter (descriptor id 4): stacks each input frame with its neighbours,
// [f(t-1), f(t), f(t+1)] (the first and last frames repeated at the edges), and projects the stack
// through the LDA matrix of its descriptor: one output per input frame.
#ifndef RECOGNITION_FEATURES_LDA_FEATURE_FILTER_H
#define RECOGNITION_FEATURES_LDA_FEATURE_FILTER_H

#include "recognition/features/feature_source.h"
#include "recognition/features/super_frame.h"

class CQxLdaFeatureFilter : public CQxFeatureFilter {
 public:
  // Takes ownership of input (also when it throws). The matrix must have 3 x the input's dimension
  // rows; otherwise throws CQxSeriousException code 0 "Invalid feature source".
  CQxLdaFeatureFilter(CQxFeatureSource* input, const CQxLdaFeatureDsc& descriptor);
  CQxLdaFeatureFilter(const CQxLdaFeatureFilter&) = delete;
  CQxLdaFeatureFilter& operator=(const CQxLdaFeatureFilter&) = delete;
  CQxString GetObjectType() const override { return "CQxLdaFeatureFilter"; }

  unsigned long GetNextFeature(CQxVectorTpl<float>* feature) override;
  // Resets the input and makes the stacker start over.
  void Reset() override;
  const CQxFeatureDescriptor& GetFeatureDescriptor() const override { return m_descriptor; }
  // Takes ownership of input (which must fit the matrix, as at construction) and starts over.
  void SetFeatureSource(CQxFeatureSource* input);
  void ResetFilter() override;

 private:
  // Advances the stack by one input frame; false when there is none (yet).
  bool StackNext();

  CQxLdaFeatureDsc m_descriptor;
  CQxSuperFrameTempl<float> m_super_frame;
  CQxVectorTpl<float> m_frame;       // the frame read last
  CQxVectorTpl<float> m_next_frame;  // the frame being read
  CQxMatrix<float> m_projection;
  bool m_start_over = true;
};

#endif  // RECOGNITION_FEATURES_LDA_FEATURE_FILTER_H
