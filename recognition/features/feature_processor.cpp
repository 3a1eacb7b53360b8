/*
 * Accepts audio in pieces of any size and returns the packed feature vectors that become ready.
 * The processor is itself the audio source of its chain: ProcessAudioData appends bytes to
 * m_audio, Pull asks the head for features, and the calculator calls back into GetNextAudioData
 * for its input. When too few bytes are held, that call delivers nothing and the pull ends,
 * leaving the rest for the next message. Flush ends an utterance by pulling once more with
 * m_flushing set, then resetting.
 */
#include "recognition/features/feature_processor.h"

#include <cstring>

#include "recognition/features/feature_chain.h"
#include "recognition/features/feature_vector.h"

namespace {

void ThrowUnknownProcessorId() {
  throw CQxFatalException(0, "SetFormat", "CQxFeatureProcessor", "", "Unknown feature descriptor id");
}

}  // namespace

CQxFrontEndDescriptor QxDefaultFrontEndDescriptor() {
  CQxFrontEndDescriptor format;
  format.Append(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL));
  format.Append(CQxLtsFeatureDsc(CQxVectorTpl<float>(), 32));
  return format;
}

CQxFeatureProcessor::CQxFeatureProcessor() : CQxFeatureProcessor(QxDefaultFrontEndDescriptor()) {}

CQxFeatureProcessor::CQxFeatureProcessor(const CQxFrontEndDescriptor& format) {
  if (!SetFormat(format)) throw CQxSeriousException(63, "CQxFeatureProcessor", "unknown format", "", "");
}

CQxFeatureProcessor::~CQxFeatureProcessor() { Clear(); }

unsigned long CQxFeatureProcessor::SetFormat(const CQxFrontEndDescriptor& format) {
  // Setting the current format again keeps the chain, its state and the buffered audio.
  if (m_head && format == m_format) return 1;
  // An output vector has 32 places, so wider features are refused along with an empty format.
  if (format.Length() == 0 || format.GetDimension() > 32) return 0;
  CQxFeatureCalculator* calculator = nullptr;
  // The new chain is complete before Clear drops the old one, so a throw here leaves the processor
  // working as before.
  std::unique_ptr<CQxFeatureSource> head =
      QxBuildFeatureChain(format, this, QxFeatureChainErrors{ThrowUnknownProcessorId, nullptr}, &calculator);
  Clear();
  m_head = std::move(head);
  m_calculator = calculator;
  m_format = format;
  m_dimension = m_head->GetFeatureDescriptor().GetDimension();
  m_feature.SetLength(m_dimension);
  return 1;
}

void CQxFeatureProcessor::Clear() {
  // The chain owns the calculator, so it is detached from this source before m_head is destroyed;
  // afterwards the pointer would dangle.
  if (m_calculator) m_calculator->SetAudioSource(nullptr);
  m_calculator = nullptr;
  m_head.reset();
  Reset();
}

unsigned long CQxFeatureProcessor::Pull(CQxVector<unsigned char, 32>* out, unsigned long room, bool* exhausted) {
  *exhausted = false;
  unsigned long count = 0;
  if (!m_head) {
    *exhausted = true;
    return 0;
  }
  // When out fills up first, *exhausted stays false even if no feature is left: room 10 with
  // exactly 10 features ready returns 10 and false.
  while (count < room) {
    if (!m_head->GetNextFeature(&m_feature)) {
      *exhausted = true;
      break;
    }
    QxPackFeature(m_feature, &out[count++]);
  }
  return count;
}

unsigned long CQxFeatureProcessor::ProcessAudioData(const CQxAudioData& data, CQxVector<unsigned char, 32>* out,
                                                    unsigned long room) {
  if (data.GetLength() == 0) return 0;
  if (data.GetDataFormat() != m_data_format) {
    // Bytes of two formats cannot share the buffer, so unread audio of the old format is dropped.
    Reset();
    m_data_format = data.GetDataFormat();
  }
  // Drops the bytes already read, so the buffer does not grow with the stream: of 1000 bytes with
  // 640 read, 360 move to the front and the new data follows them.
  m_audio.erase(m_audio.begin(), m_audio.begin() + static_cast<std::ptrdiff_t>(m_read_position));
  m_read_position = 0;
  m_audio.insert(m_audio.end(), data.GetData(), data.GetData() + data.GetLength());
  bool exhausted;
  return Pull(out, room, &exhausted);
}

unsigned long CQxFeatureProcessor::ProcessFrame(const char* data, unsigned long length,
                                                CQxVector<unsigned char, 32>* out, unsigned long room) {
  CQxAudioData block(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  block.SetData(data, length);
  return ProcessAudioData(block, out, room);
}

unsigned long CQxFeatureProcessor::Flush(CQxVector<unsigned char, 32>* out, unsigned long room) {
  m_flushing = true;
  bool exhausted;
  const unsigned long count = Pull(out, room, &exhausted);
  m_flushing = false;
  // Runs only once the chain has nothing more to give. If out was too small, the state is kept and
  // another Flush call fetches the rest.
  if (exhausted && m_head) m_head->Reset();  // the calculator resets this source too
  if (exhausted) Reset();
  return count;
}

unsigned long CQxFeatureProcessor::GetNextAudioData(CQxAudioData* data, unsigned long length_ms) {
  const unsigned long want = QxAudioMsToBytes(m_data_format, length_ms);
  data->SetDataFormat(m_data_format);
  // A request is met in full or not at all, and a refused one leaves the read position alone, so
  // the bytes are still there when more audio arrives.
  if (m_audio.size() - m_read_position < want) {
    data->SetLength(0);
    return 0;
  }
  data->SetData(m_audio.data() + m_read_position, want);
  m_read_position += want;
  return 1;
}

unsigned long CQxFeatureProcessor::GetNextAudioData(CQxAudioData* data) {
  data->SetLength(0);
  return 0;
}

unsigned long CQxFeatureProcessor::GetLengthBytes() const {
  return static_cast<unsigned long>(m_audio.size() - m_read_position);
}

// Empties the audio buffer only; the chain and the data format stay as they are.
void CQxFeatureProcessor::Reset() {
  m_audio.clear();
  m_read_position = 0;
}
