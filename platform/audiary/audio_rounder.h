// CQxAudioRounder: maps a position in milliseconds to a boundary of whole audio blocks (the step), down,
// up or to the nearest one. Step 0 leaves values as they are; the sound file's position codes
// (0xFFFFFFF0 and above) are never rounded, and rounding up saturates below them.
#ifndef PLATFORM_AUDIARY_AUDIO_ROUNDER_H
#define PLATFORM_AUDIARY_AUDIO_ROUNDER_H

#include "platform/audiary/audio_format_desc.h"

class CQxAudioRounder : public CQxObject {
 public:
  CQxAudioRounder(unsigned long step_ms = 0, QXAUDIO_ROUNDMODE mode = QXAUDIO_ROUND_NEAREST)
      : m_step_ms(step_ms), m_mode(mode) {}
  CQxString GetObjectType() const override { return "CQxAudioRounder"; }

  unsigned long Round(unsigned long ms) const;
  unsigned long GetStep() const { return m_step_ms; }
  QXAUDIO_ROUNDMODE GetMode() const { return m_mode; }

 private:
  unsigned long m_step_ms;
  QXAUDIO_ROUNDMODE m_mode;
};

#endif  // PLATFORM_AUDIARY_AUDIO_ROUNDER_H
