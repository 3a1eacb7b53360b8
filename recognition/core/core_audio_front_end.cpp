/*
 * Turns PCM blocks into normalised feature vectors through a ring of raw frames. Block passes
 * samples to the spectral analysis, Take stores each frame and updates the running sums, and
 * Feature reads a frame with its neighbours three slots away. Write and read positions only grow
 * and are reduced modulo the ring size on access. Start must come before each new stream.
 */
#include "recognition/core/core_audio_front_end.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t Clamped(int value) { return static_cast<uint8_t>(std::clamp(value, -128, 127) + 128); }

}  // namespace

void CQxCoreAudioFrontEnd::Start() {
  m_analysis.Reset();
  std::memset(m_ring, 0, sizeof m_ring);
  std::memset(m_sums, 0, sizeof m_sums);
  m_taken = 0;
  m_write = m_read = kStartSlot;
  m_blocks = 0;
  m_stamp_write = m_stamp_read = 0;
  m_stop = false;
}

void CQxCoreAudioFrontEnd::Take(const float values[CQxSpectralAnalysis::kFrameValues]) {
  uint8_t* raw = m_ring[m_write % kRingFrames];
  // Must run before the slot is overwritten: the sums cover exactly the frames in the ring.
  if (m_taken >= kRingFrames) {  // the oldest frame leaves the sums
    for (int i = 0; i < 15; ++i) m_sums[i] -= raw[2 * i];
    m_sums[15] -= raw[30];
  }
  for (int k = 0; k < CQxSpectralAnalysis::kBands; ++k)
    raw[k] = static_cast<uint8_t>(static_cast<int>(values[k] + 128.5f) & 0xFF);
  raw[30] = static_cast<uint8_t>(std::clamp(static_cast<int>(values[30]), 0, 255));
  raw[31] = 0;
  for (int i = 0; i < 15; ++i) m_sums[i] += raw[2 * i];
  m_sums[15] += raw[30];
  ++m_taken;
  ++m_write;
}

void CQxCoreAudioFrontEnd::Feature(uint32_t t, uint8_t out[32]) const {
  const uint8_t* x = Raw(t);
  // Adding the ring size first keeps the unsigned index from going below zero: slot 1 reads slot
  // 599.
  const uint8_t* before = Raw(t + kRingFrames - 3);
  const uint8_t* after = Raw(t + 3);
  const uint32_t n = std::max<uint32_t>(1, std::min(m_taken, kRingFrames));
  // With 10 frames summing to 1249 the mean is 125, so a band value of 120 comes out as 123.
  for (int i = 0; i < 15; ++i) out[i] = static_cast<uint8_t>(x[2 * i] - (m_sums[i] + 1) / n + 128);
  out[15] = Clamped(int(x[30]) - int((m_sums[15] + 1) / n));
  for (int i = 0; i < 14; ++i) out[16 + i] = static_cast<uint8_t>(x[2 * i] - before[2 * i] + 128);
  out[30] = Clamped(int(x[30]) - int(before[30]));
  out[31] = Clamped(int(after[30]) - 2 * int(x[30]) + int(before[30]));
}

unsigned CQxCoreAudioFrontEnd::Block(const int16_t* samples, unsigned long sample_count, uint32_t time_ms,
                                     uint8_t out[2][32], uint32_t out_time[2]) {
  float frames[2][CQxSpectralAnalysis::kFrameValues];
  if (!m_stop && samples && sample_count >= CQxSpectralAnalysis::kBlockSamples && m_analysis.AddBlock(samples, frames)) {
    Take(frames[0]);
    Take(frames[1]);
  }
  m_stamps[m_stamp_write++ % kStampSlots] = time_ms;
  m_stamps[m_stamp_write++ % kStampSlots] = time_ms + 10;
  if (++m_blocks <= kWarmUpBlocks) {
    // Restarting the stamps here pairs the second block's stamps with the first frames stored.
    if (m_blocks == 1) m_stamp_write = 0;  // the first block's frames are history only
    return 0;
  }
  unsigned produced = 0;
  // A frame leaves once its three successors are in (or, draining, once it is in at all).
  while (produced < 2 && m_read < m_write && (m_stop || m_read + 3 < m_write)) {
    Feature(m_read % kRingFrames, out[produced]);
    out_time[produced] = m_stamps[m_stamp_read++ % kStampSlots];
    ++m_read;
    ++produced;
  }
  return produced;
}
