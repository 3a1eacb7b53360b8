// CQxHeldAudio: what a running recorder captured while it had no stream output, kept in order (audio
// blocks, their time stamps, ends of stream) for the first output that joins, so that speech from the
// device's start on reaches the consumer even when the consumer's channel is added after the start.
// Bounded: beyond the limit the oldest block goes, with the time stamp and ends of stream before it.
// Not thread-safe: the device guards it with its output list.
#ifndef AUDIO_SERVER_HELD_AUDIO_H
#define AUDIO_SERVER_HELD_AUDIO_H

#include <deque>

#include "audio/server/audio_sender.h"

// Ten seconds: far above the time a client takes to add its output after the start, small enough
// (320 KB of 16 kHz audio) for a recorder that only shows the level and never gets an output.
inline constexpr unsigned long kQxHeldAudioMs = 10000;

class CQxHeldAudio {
 public:
  explicit CQxHeldAudio(unsigned long limit_ms = kQxHeldAudioMs) : m_limit_ms(limit_ms) {}

  void HoldData(const CQxAudioData& data);
  void HoldTimestamp(unsigned long position);
  void HoldEOS();
  bool IsEmpty() const { return m_items.empty(); }
  // Milliseconds of audio held.
  unsigned long GetHeldMs() const { return m_held_ms; }
  void Clear();
  // Puts everything held into output, in the order it came; false at the first put that fails (the
  // output's error code tells why). What is held stays held.
  bool PutInto(CQxExternalData& output) const;

 private:
  struct Item {
    QXAUDIO_STREAM_MESSAGE kind;
    CQxAudioData data;
    unsigned long value;
  };
  void DropOldest();

  unsigned long m_limit_ms;
  unsigned long m_held_ms = 0;
  std::deque<Item> m_items;
};

#endif  // AUDIO_SERVER_HELD_AUDIO_H
