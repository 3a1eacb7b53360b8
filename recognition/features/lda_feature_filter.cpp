/*
 * Turns each input frame into a row of three neighbouring frames and multiplies that row by the
 * descriptor's matrix. StackNext reads one frame ahead, because a frame can only be centred once
 * its right neighbour is known or the input has ended; m_start_over marks that the next call must
 * begin a new stack.
 */
#include "recognition/features/lda_feature_filter.h"

#include <utility>

namespace {

void CheckInput(const CQxFeatureSource* input, const CQxLdaFeatureDsc& descriptor) {
  if (!input || descriptor.GetLdaMatrix().Rows() != 3 * input->GetFeatureDescriptor().GetDimension())
    throw CQxSeriousException(0, "CQxLdaFeatureFilter", "CQxLdaFeatureFilter", "", "Invalid feature source");
}

}  // namespace

CQxLdaFeatureFilter::CQxLdaFeatureFilter(CQxFeatureSource* input, const CQxLdaFeatureDsc& descriptor)
    : CQxFeatureFilter(input), m_descriptor(descriptor) {
  // The check comes first because it refuses a null input before ResetFilter asks for the input's
  // dimension.
  CheckInput(input, descriptor);
  ResetFilter();
}

void CQxLdaFeatureFilter::Reset() {
  CQxFeatureFilter::Reset();
  ResetFilter();
}

void CQxLdaFeatureFilter::SetFeatureSource(CQxFeatureSource* input) {
  SetNextFeatureSource(input);
  CheckInput(input, m_descriptor);
  ResetFilter();
}

void CQxLdaFeatureFilter::ResetFilter() {
  m_start_over = true;
  m_frame.SetLength(InputDimension());
  m_next_frame.SetLength(InputDimension());
}

bool CQxLdaFeatureFilter::StackNext() {
  const unsigned long dimension = InputDimension();
  if (m_start_over) {
    if (!Input()->GetNextFeature(&m_frame)) return false;
    m_super_frame.SetSize(dimension, 3);
    // With f0 in all three places, appending f1 gives [f0, f0, f1], which is centred on f0. If f1
    // is not there yet, the stack is kept and the next call only retries that read.
    for (int i = 0; i < 3; ++i) m_super_frame << m_frame;
    m_start_over = false;
  }
  if (Input()->GetNextFeature(&m_next_frame)) {
    // m_frame must hold the newest frame, as it is appended once more at the end.
    std::swap(m_frame, m_next_frame);
    m_super_frame << m_frame;
    return true;
  }
  if (!Input()->IsEndOfFeatures()) return false;
  // The last frame is its own right neighbour; the next call starts over (and finds no input).
  m_super_frame << m_frame;
  m_start_over = true;
  return true;
}

unsigned long CQxLdaFeatureFilter::GetNextFeature(CQxVectorTpl<float>* feature) {
  if (!StackNext()) return 0;
  QxMultiply(static_cast<const CQxMatrix<float>&>(m_super_frame.GetRow()), m_descriptor.GetLdaMatrix(), &m_projection);
  const unsigned long dimension = m_descriptor.GetDimension();
  QxSizeFeature(feature, dimension);
  for (unsigned long k = 0; k < dimension; ++k) (*feature)[k] = m_projection(0, k);
  return 1;
}
