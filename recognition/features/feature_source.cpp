/*
 * Passes reset, count and end-of-features calls from the chain's head to each next source until a
 * calculator answers reset and end from its audio source. Without a next or audio source they fall
 * back to 0, 1 or no action. The free helpers serve the calculators' reading and output sizing.
 */
#include "recognition/features/feature_source.h"

CQxFeatureSource::~CQxFeatureSource() { delete m_next; }

unsigned long CQxFeatureSource::GetFeatureCount() const { return m_next ? m_next->GetFeatureCount() : 0; }

void CQxFeatureSource::Reset() {
  if (m_next) m_next->Reset();
}

void CQxFeatureSource::SetNextFeatureSource(CQxFeatureSource* next) {
  // Setting the current source again must do nothing, since the delete below would leave m_next
  // pointing at a destroyed element.
  if (next == m_next) return;
  delete m_next;
  m_next = next;
}

unsigned long CQxFeatureSource::IsEndOfFeatures() const { return m_next ? m_next->IsEndOfFeatures() : 1; }

unsigned long CQxFeatureFilter::InputDimension() const {
  return Input() ? Input()->GetFeatureDescriptor().GetDimension() : 0;
}

unsigned long CQxFeatureCalculator::IsEndOfFeatures() const {
  return m_audio_source ? m_audio_source->IsEndOfData() : 1;
}

void CQxFeatureCalculator::Reset() {
  if (m_audio_source) m_audio_source->Reset();
}


QXAUDIO_DATAFORMAT CQxFeatureCalculator::SourceFormat() const {
  return m_audio_source ? m_audio_source->GetDataFormat() : QXAUDIO_DATAFORMAT_UNKNOWN;
}

unsigned long CQxFeatureCalculator::SourceLengthMs() const {
  return m_audio_source ? m_audio_source->GetLengthMs() : 0;
}

bool QxReadAudio(CQxAudioDataSource* source, unsigned long length_ms, CQxAudioData* block) {
  if (!source) return false;
  // For 16-bit PCM at 16 kHz, 20 ms needs 640 bytes; a shorter block fails even when the source
  // reports success.
  const unsigned long want = QxAudioMsToBytes(source->GetDataFormat(), length_ms);
  return source->GetNextAudioData(block, length_ms) != 0 && block->GetLength() >= want;
}

void QxThrowUnknownAudioFormat() { throw CQxSeriousException(63, "", "Unknown", "", ""); }

void QxSizeFeature(CQxVectorTpl<float>* feature, unsigned long length) {
  if (feature->Rows() != 1 || feature->Length() < length) feature->SetLength(length);
}
