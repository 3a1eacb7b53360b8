// CQxCoreAudioFrontEnd: the recognizer core's own audio front end for raw audio. Every 20 ms block of
// 16 kHz 16-bit PCM gives two raw frames of the 30-band spectral analysis (bytes: 30 relative bands
// + 128, and the mean level); the frames pass a ring of 601 frames whose long-term mean normalises
// them, and each comes out as a 32-byte feature vector (normalised even bands, the level against its
// mean, deltas over three frames, and the level's first and second difference) 50 frames (25
// blocks) after it went in, with its own time stamp.
#ifndef RECOGNITION_CORE_CORE_AUDIO_FRONT_END_H
#define RECOGNITION_CORE_CORE_AUDIO_FRONT_END_H

#include <cstdint>

#include "recognition/features/band_analysis.h"

class CQxCoreAudioFrontEnd {
 public:
  static constexpr uint32_t kRingFrames = 601;
  static constexpr uint32_t kStartSlot = 550;
  static constexpr uint32_t kWarmUpBlocks = 26;  // the first block only fills the analysis history
  static constexpr uint32_t kStampSlots = 54;

  void Start();
  // One block (320 samples; null or short: no new frames, as while draining) with its time stamp.
  // Returns how many feature vectors it wrote to out (0 during the warm-up, else up to 2).
  unsigned Block(const int16_t* samples, unsigned long sample_count, uint32_t time_ms, uint8_t out[2][32],
                 uint32_t out_time[2]);
  // From now on blocks bring no new frames; the look-ahead drains.
  void SetStop() { m_stop = true; }

 private:
  void Take(const float values[CQxSpectralAnalysis::kFrameValues]);
  void Feature(uint32_t slot, uint8_t out[32]) const;
  const uint8_t* Raw(uint32_t slot) const { return m_ring[slot % kRingFrames]; }

  CQxSpectralAnalysis m_analysis;
  uint8_t m_ring[kRingFrames][32] = {};
  uint32_t m_sums[16] = {};
  uint32_t m_taken = 0, m_write = kStartSlot, m_read = kStartSlot, m_blocks = 0;
  uint32_t m_stamps[kStampSlots] = {};
  uint32_t m_stamp_write = 0, m_stamp_read = 0;
  bool m_stop = false;
};

#endif  // RECOGNITION_CORE_CORE_AUDIO_FRONT_END_H
