/*
 * Turns a setting's name into its number by a linear search of one table, leaving kUnknownValue
 * when no row matches.
 */
#include "platform/audiary/audio_format_desc.h"

#include "platform/audiary/audio_data.h"

namespace {

// Values repeat across the two enumerations (CODEC and ROUND_UP are both 1), so a number alone
// does not identify a row.
constexpr struct {
  const char* name;
  unsigned long value;
} kNames[] = {
    {"QXAUDIO_DATAFORMAT_CODEC", QXAUDIO_DATAFORMAT_CODEC},
    {"QXAUDIO_DATAFORMAT_SPECTRAL", QXAUDIO_DATAFORMAT_SPECTRAL},
    {"QXAUDIO_DATAFORMAT_PCM16_16KHZ", QXAUDIO_DATAFORMAT_PCM16_16KHZ},
    {"QXAUDIO_ROUND_DOWN", QXAUDIO_ROUND_DOWN},
    {"QXAUDIO_ROUND_UP", QXAUDIO_ROUND_UP},
    {"QXAUDIO_ROUND_NEAREST", QXAUDIO_ROUND_NEAREST},
};

}  // namespace

CQxAudioFormatDesc::CQxAudioFormatDesc(const CQxString& name) : m_value(kUnknownValue) {
  for (const auto& row : kNames) {
    if (name == row.name) {
      m_value = row.value;
      return;
    }
  }
}
