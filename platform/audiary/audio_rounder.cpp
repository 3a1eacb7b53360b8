/*
 * Rounds a position to a step boundary without ever producing a position code from an ordinary
 * time.
 */
#include "platform/audiary/audio_rounder.h"

namespace {

constexpr unsigned long kFirstPositionCode = 0xFFFFFFF0ul;

}  // namespace

unsigned long CQxAudioRounder::Round(unsigned long ms) const {
  if (m_step_ms == 0 || ms >= kFirstPositionCode) return ms;
  const unsigned long down = ms - ms % m_step_ms;
  const unsigned long rest = ms - down;
  bool up = false;
  switch (m_mode) {
    case QXAUDIO_ROUND_DOWN: break;
    case QXAUDIO_ROUND_UP: up = rest != 0; break;
    // A tie goes up: with step 20, 30 becomes 40 and 29 becomes 20.
    case QXAUDIO_ROUND_NEAREST: up = rest * 2 >= m_step_ms; break;
  }
  if (!up) return down;
  // The wider sum cannot wrap near the top of the range.
  const unsigned long long raised = static_cast<unsigned long long>(down) + m_step_ms;
  return raised >= kFirstPositionCode ? down : static_cast<unsigned long>(raised);
}
