/*
 * Passes audio requests through to an upstream source, or serves them from a block read ahead. The
 * plain filter forwards its calls and, with no source, answers as an exhausted one: no data, zero
 * length, unknown format, end of data. The read buffer takes its format and source from the
 * filter, but copies out of m_block, where m_position marks the first undelivered byte. It asks
 * the source for more only once that block is used up.
 */
#include "recognition/features/audio_filter.h"

#include <algorithm>
#include <cstring>

unsigned long CQxAudioFilter::GetNextAudioData(CQxAudioData* data, unsigned long length_ms) {
  if (!m_source) {
    data->SetLength(0);
    return 0;
  }
  return m_source->GetNextAudioData(data, length_ms);
}

unsigned long CQxAudioFilter::GetNextAudioData(CQxAudioData*) {
  throw CQxSeriousException(12, "CQxAudioFilter", "GetNextAudioData", "invalid use of function", "");
}

unsigned long CQxAudioFilter::GetLengthBytes() const { return m_source ? m_source->GetLengthBytes() : 0; }

unsigned long CQxAudioFilter::GetLengthMs() const { return m_source ? m_source->GetLengthMs() : 0; }

QXAUDIO_DATAFORMAT CQxAudioFilter::GetDataFormat() const {
  return m_source ? m_source->GetDataFormat() : QXAUDIO_DATAFORMAT_UNKNOWN;
}

void CQxAudioFilter::Reset() {
  if (m_source) m_source->Reset();
}

unsigned long CQxAudioFilter::IsEndOfData() const { return m_source ? m_source->IsEndOfData() : 1; }

unsigned long CQxAudioReadBuffer::GetNextAudioData(CQxAudioData* data, unsigned long length_ms) {
  CQxAudioDataSource* source = GetAudioSource();
  const QXAUDIO_DATAFORMAT format = GetDataFormat();
  const unsigned long want = QxAudioMsToBytes(format, length_ms);
  data->SetDataFormat(format);
  // Makes room for the whole request before the copies below; the length is cut back to what was
  // delivered at the end.
  data->SetLength(want);
  unsigned long delivered = 0;
  while (delivered < want) {
    if (m_position >= m_block.GetLength()) {
      // A short block (the end of a file) still serves what it holds.
      if (!source || (source->GetNextAudioData(&m_block, m_buffer_ms) == 0 && m_block.GetLength() == 0)) break;
      m_position = 0;
      // A source that reports success with an empty block ends the request here; otherwise the
      // loop would never advance.
      if (m_block.GetLength() == 0) break;
    }
    // A request may span blocks: with 640 bytes wanted and 400 left, 400 are copied, a new block
    // is read and the next pass takes the remaining 240.
    const unsigned long take = std::min(want - delivered, m_block.GetLength() - m_position);
    std::memcpy(data->GetData() + delivered, m_block.GetData() + m_position, take);
    delivered += take;
    m_position += take;
  }
  data->SetLength(delivered);
  return delivered == want ? 1 : 0;
}

void CQxAudioReadBuffer::Reset() {
  CQxAudioFilter::Reset();
  // An empty block with position 0 makes the next request read from the source again, so no audio
  // from before the reset is served.
  m_block.SetLength(0);
  m_position = 0;
}
