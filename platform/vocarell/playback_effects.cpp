/*
 * Filters, scales and resamples 16-bit audio block by block. Process() first fills m_shaped by
 * tone and volume, one entry per input sample, then walks it at the step set by the speed,
 * interpolating between neighbours. m_low, m_previous and m_next carry the stream across calls, so
 * one object serves one playback and its blocks must come in order.
 */
#include "platform/vocarell/playback_effects.h"

#include <cmath>
#include <numbers>

namespace {

double Clamped(DWORD value) { return value < kQxMciMaxDeviceValue ? value : kQxMciMaxDeviceValue; }

// Rounded to the nearest sample value, clipped to the 16-bit range instead of wrapping around.
int16_t Clip(double value) {
  if (value >= INT16_MAX) return INT16_MAX;
  if (value <= INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(std::lround(value));
}

}  // namespace

CQxPlaybackEffects::CQxPlaybackEffects(unsigned long rate_hz)
    : m_low_pass_factor(1 - std::exp(-2 * std::numbers::pi * kQxMciToneCornerHz / rate_hz)) {}

void CQxPlaybackEffects::Process(const QxDeviceWideValues& values, const int16_t* in, size_t count,
                                 std::vector<int16_t>* out) {
  // Tone 0, 50 and 100 give -1, 0 and 1: at -1 a sample becomes twice its low part, at 1 twice its
  // high part.
  const double tilt = (Clamped(values.tone) - 50) / 50;
  const double gain = Clamped(values.volume) / kQxMciMaxDeviceValue;
  const double step = std::exp2((Clamped(values.speed) - 50) / 50);
  m_shaped.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const double sample = in[i];
    m_low += m_low_pass_factor * (sample - m_low);
    const double high = sample - m_low;
    m_shaped[i] = Clip((sample + tilt * (high - m_low)) * gain);
  }
  // Output positions count in input samples: 0 is the previous block's last sample, i + 1 is m_shaped[i].
  const auto at = [&](size_t i) -> double { return i == 0 ? m_previous : m_shaped[i - 1]; };
  out->clear();
  double position = m_next;
  while (position <= static_cast<double>(count)) {
    const size_t whole = static_cast<size_t>(position);
    const double fraction = position - static_cast<double>(whole);
    // A whole position can equal count, where at(whole + 1) would read past m_shaped.
    out->push_back(fraction == 0 ? static_cast<int16_t>(at(whole))
                                 : Clip(at(whole) + fraction * (at(whole + 1) - at(whole))));
    position += step;
  }
  // At speed 0 with 4 samples, positions 1 to 4 give seven outputs and 4.5 becomes 0.5, halfway
  // between this block's last sample and the next block's first.
  m_next = position - static_cast<double>(count);
  if (count != 0) m_previous = m_shaped[count - 1];
}
