/*
 * Converts between milliseconds and bytes in whole frames and manages a block's valid length apart
 * from its capacity.
 */
#include "platform/audiary/audio_data.h"

#include <cstring>

QxAudioFrame QxGetAudioFrame(QXAUDIO_DATAFORMAT format) {
  switch (format) {
    case QXAUDIO_DATAFORMAT_CODEC: return {10, 24};
    case QXAUDIO_DATAFORMAT_SPECTRAL: return {20, 242};
    case QXAUDIO_DATAFORMAT_PCM16_16KHZ: return {1, 32};
    default: return {0, 0};
  }
}

unsigned long QxAudioMsToBytes(QXAUDIO_DATAFORMAT format, unsigned long ms) {
  QxAudioFrame frame = QxGetAudioFrame(format);
  // Dividing first drops a partial frame: 25 ms of codec audio is 2 frames, so 48 bytes.
  return frame.ms == 0 ? 0 : ms / frame.ms * frame.bytes;
}

unsigned long QxAudioBytesToMs(QXAUDIO_DATAFORMAT format, unsigned long bytes) {
  QxAudioFrame frame = QxGetAudioFrame(format);
  return frame.bytes == 0 ? 0 : bytes / frame.bytes * frame.ms;
}

CQxAudioData::CQxAudioData(QXAUDIO_DATAFORMAT format, unsigned long capacity_bytes)
    : m_format(format), m_bytes(capacity_bytes) {}

void CQxAudioData::SetLength(unsigned long bytes) {
  // Shrinking keeps the capacity, so a later growth within it shows the old bytes again.
  if (bytes > m_bytes.size()) m_bytes.resize(bytes);
  m_length = bytes;
}

void CQxAudioData::SetData(const char* bytes, unsigned long count) {
  SetLength(count);
  // An empty copy skips memcpy, which must not get a null pointer even for 0 bytes.
  if (count != 0) std::memcpy(m_bytes.data(), bytes, count);
}
