// An in-memory audio source and a synthetic speech-like signal, for the tests and the benchmark.
#ifndef RECOGNITION_FEATURES_TESTING_TEST_AUDIO_H
#define RECOGNITION_FEATURES_TESTING_TEST_AUDIO_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/audiary.h"

// Audio held in memory; a pull source (a short read is the end).
class CQxMemoryAudioSource : public CQxAudioDataSource {
 public:
  explicit CQxMemoryAudioSource(std::string bytes, QXAUDIO_DATAFORMAT format = QXAUDIO_DATAFORMAT_PCM16_16KHZ)
      : m_bytes(std::move(bytes)), m_format(format) {}

  unsigned long GetNextAudioData(CQxAudioData* data, unsigned long length_ms) override {
    const unsigned long want = QxAudioMsToBytes(m_format, length_ms);
    const unsigned long take = std::min<unsigned long>(want, m_bytes.size() - m_position);
    data->SetDataFormat(m_format);
    data->SetData(m_bytes.data() + m_position, take);
    m_position += take;
    ++reads;
    return take == want ? 1 : 0;
  }
  unsigned long GetNextAudioData(CQxAudioData* data) override { return GetNextAudioData(data, 20); }
  unsigned long GetLengthBytes() const override { return static_cast<unsigned long>(m_bytes.size()); }
  unsigned long GetLengthMs() const override {
    return QxAudioBytesToMs(m_format, static_cast<unsigned long>(m_bytes.size()));
  }
  QXAUDIO_DATAFORMAT GetDataFormat() const override { return m_format; }
  void Reset() override { m_position = 0; }

  int reads = 0;

 private:
  std::string m_bytes;
  QXAUDIO_DATAFORMAT m_format;
  unsigned long m_position = 0;
};

inline std::string QxPcmBytes(const std::vector<int16_t>& samples) {
  std::string bytes(samples.size() * 2, '\0');
  for (std::size_t i = 0; i < samples.size(); ++i) {
    bytes[2 * i] = static_cast<char>(samples[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>((samples[i] >> 8) & 0xFF);
  }
  return bytes;
}

// A speech-like test signal: a gliding voiced tone with harmonics, noise, and a pause in the middle,
// so that every analysis sees energy changes, a DC offset and a quiet stretch.
inline std::vector<int16_t> QxTestSignal(int samples, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 300.0);
  std::vector<int16_t> out(samples);
  double phase = 0;
  for (int n = 0; n < samples; ++n) {
    const double t = n / 16000.0;
    const double pitch = 120 + 60 * std::sin(2 * std::numbers::pi * 1.3 * t);
    phase += 2 * std::numbers::pi * pitch / 16000.0;
    const bool pause = (n / 4000) % 3 == 1;
    double v = pause ? 0 : 3000 * std::sin(phase) + 1500 * std::sin(3 * phase + 0.5) + 800 * std::sin(7 * phase);
    v += noise(random) + 200;  // DC offset
    out[n] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
  }
  return out;
}

#endif  // RECOGNITION_FEATURES_TESTING_TEST_AUDIO_H
