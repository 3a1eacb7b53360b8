// CQxWAVEAudioData: one wave buffer of a wave device: the audio block that holds the samples, the driver
// header that points into it, and the voice-operated-recording state the input device keeps per buffer.
// The buffer never moves, so the header stays valid while the driver holds it.
#ifndef AUDIO_CORE_WAVE_AUDIO_DATA_H
#define AUDIO_CORE_WAVE_AUDIO_DATA_H

#include <windows.h>
#include <mmsystem.h>

#include <iosfwd>

#include "platform/audiary/wave_format.h"

class CQxWAVEAudioData : public CQxObject {
 public:
  // A buffer of length_ms of the format, rounded up to whole blocks; its valid length is the whole.
  CQxWAVEAudioData(const CQxWAVEFormat& format, unsigned long length_ms);
  CQxWAVEAudioData(const CQxWAVEAudioData&) = delete;
  CQxWAVEAudioData& operator=(const CQxWAVEAudioData&) = delete;
  CQxString GetObjectType() const override { return "CQxWAVEAudioData"; }

  CQxAudioData& GetAudioData() { return m_data; }
  const CQxAudioData& GetAudioData() const { return m_data; }
  WAVEHDR* GetHeader() { return &m_header; }
  unsigned long GetState() const { return m_state; }
  unsigned long SetState(unsigned long state) {
    m_state = state;
    return 1;
  }
  // Duration of the valid bytes in ms.
  unsigned long GetLengthMs() const { return m_format.BytesToMs(m_data.GetLength()); }
  // 0..100: for 16-bit PCM the mean sample magnitude against the setting "MaxVORLevelValue" (read once
  // per process); 0 for other formats and for a buffer without samples.
  unsigned long GetLevel() const;

 private:
  CQxWAVEFormat m_format;
  CQxAudioData m_data;
  WAVEHDR m_header;
  unsigned long m_state = 1;
};

// Only for the containers' stream interface: the pointer's value as raw bytes; the devices never
// stream their buffers.
std::ostream& operator<<(std::ostream& out, CQxWAVEAudioData* const& buffer);
std::istream& operator>>(std::istream& in, CQxWAVEAudioData*& buffer);

#endif  // AUDIO_CORE_WAVE_AUDIO_DATA_H
