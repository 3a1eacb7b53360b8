/*
 * Queues audio blocks, time stamps and ends of stream in arrival order and replays them into an
 * output. Only the audio blocks count toward the limit.
 */
#include "audio/server/held_audio.h"

void CQxHeldAudio::HoldData(const CQxAudioData& data) {
  m_items.push_back({QXAUDIO_STREAM_DATA, data, 0});
  // With a limit of 10000 ms and 9950 held, a new 100 ms block makes 10050, so the oldest block
  // goes. A block longer than the limit is dropped itself.
  m_held_ms += data.GetLengthMs();
  while (m_held_ms > m_limit_ms) DropOldest();
}

void CQxHeldAudio::HoldTimestamp(unsigned long position) {
  m_items.push_back({QXAUDIO_STREAM_TIMESTAMP, CQxAudioData(), position});
}

void CQxHeldAudio::HoldEOS() { m_items.push_back({QXAUDIO_STREAM_EOS, CQxAudioData(), 0}); }

void CQxHeldAudio::Clear() {
  m_items.clear();
  m_held_ms = 0;
}

void CQxHeldAudio::DropOldest() {
  while (!m_items.empty()) {
    const Item front = std::move(m_items.front());
    m_items.pop_front();
    if (front.kind != QXAUDIO_STREAM_DATA) continue;
    m_held_ms -= front.data.GetLengthMs();
    break;
  }
  // An end of stream before any audio would end an utterance the consumer never heard.
  while (!m_items.empty() && m_items.front().kind == QXAUDIO_STREAM_EOS) m_items.pop_front();
}

// After a failure the output may already have taken the earlier items, and another call starts
// again from the first.
bool CQxHeldAudio::PutInto(CQxExternalData& output) const {
  for (const Item& item : m_items) {
    const unsigned long put = item.kind == QXAUDIO_STREAM_DATA        ? output.PutData(item.data)
                              : item.kind == QXAUDIO_STREAM_TIMESTAMP ? output.PutTimestamp(item.value)
                                                                      : output.PutEOS(0);
    if (!put) return false;
  }
  return true;
}
