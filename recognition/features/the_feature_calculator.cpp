/*
 * Builds a feature chain over an audio source and passes every frame request, reset and end check
 * on to the head of that chain. The constructor picks the source the chain reads from, the
 * caller's own or a read buffer wrapped around it, and hands the builder two functions that throw
 * this class's exceptions. It either ends with a valid head or throws, so the other methods use
 * the head unchecked.
 */
#include "recognition/features/the_feature_calculator.h"

#include "recognition/features/feature_chain.h"

namespace {

void ThrowUnknownCalculatorId() {
  throw CQxFatalException(0, "CQxTheFeatureCalculator", "CQxTheFeatureCalculator", "", "Unknown feature descriptor id");
}

void ThrowUnsupportedFormat() {
  throw CQxSeriousException(49, "CQxTheFeatureCalculator", "CQxTheFeatureCalculator", "", "");
}

}  // namespace

CQxTheFeatureCalculator::CQxTheFeatureCalculator(CQxAudioDataSource* audio_source,
                                                 const CQxFrontEndDescriptor& descriptor, unsigned long buffer_ms)
    : m_descriptor(descriptor) {
  CQxAudioDataSource* source = audio_source;
  if (buffer_ms != 0) {
    m_read_buffer = std::make_unique<CQxAudioReadBuffer>(audio_source, buffer_ms);
    source = m_read_buffer.get();
  }
  // The builder also reports a calculator through this pointer; it is not kept, since all later
  // calls go through the head.
  CQxFeatureCalculator* calculator = nullptr;
  m_head = QxBuildFeatureChain(descriptor, source, QxFeatureChainErrors{ThrowUnknownCalculatorId, ThrowUnsupportedFormat},
                               &calculator);
  if (!m_head) throw CQxSeriousException(0, "CQxTheFeatureCalculator", "", "", "Invalid feature chain");
}

// The chain reads from the read buffer: delete it first.
CQxTheFeatureCalculator::~CQxTheFeatureCalculator() { m_head.reset(); }

unsigned long CQxTheFeatureCalculator::GetFeatureCount() const { return m_head->GetFeatureCount(); }

unsigned long CQxTheFeatureCalculator::GetNextFeature(CQxVectorTpl<float>* feature) {
  return m_head->GetNextFeature(feature);
}

unsigned long CQxTheFeatureCalculator::GetNextFeature(CQxVector<unsigned char, 32>*) { return 0; }

void CQxTheFeatureCalculator::Reset() { m_head->Reset(); }

unsigned long CQxTheFeatureCalculator::IsEndOfFeatures() const { return m_head->IsEndOfFeatures(); }
