// More training speakers from few voices: each utterance gets a seeded change of speed, formants and
// pitch, and either room reverberation, mild noise or neither; speech that has exact zeros may get a
// microphone's noise floor. The signal changes of speed, formants, pitch and room are sox effects
// (QxSoxEffects); the noise and the floor are added here (QxAddNoise, QxAddNoiseFloor).
#ifndef DATA_ENGLISH_SPEECH_AUGMENTATION_H
#define DATA_ENGLISH_SPEECH_AUGMENTATION_H

#include <cstdint>
#include <string>
#include <vector>

// What happens to a voice's utterance.
enum class QxVoiceChange {
  kNone,      // spoken as the synthesizer made it
  kKeep,      // speed, formants (up to 12%) and pitch varied around the voice's own
  kToFemale,  // a male voice raised to a female one: formants by 12-22%, pitch by 1.5-1.9 times
  kToMale,    // a female voice lowered to a male one: the inverse factors of kToFemale
};

struct QxAugmentation {
  double speed = 1;       // 0.9, 1.0 or 1.1: duration divided, formants and pitch multiplied by it
  double formant = 1;     // further factor of the formants (and of the pitch with them), duration kept
  double pitch = 1;       // further factor of the pitch alone
  int reverberance = 0;   // percent of sox's reverb, 0 for none
  int room_scale = 0;     // percent of sox's reverb
  double snr_db = 0;      // white noise this far below the speech's power, 0 for none
  double lead_silence = 0;  // seconds of silence put in front, after the other effects
  double noise_floor = 0;   // standard deviation of Gaussian noise under the whole utterance, 0 for none
};

// The change of utterance index of a corpus made with seed: the same seed and index give the same
// change whatever else is drawn. Speed is one of 0.9, 1.0 and 1.1; a third each gets reverberation
// (reverberance 20-60%, room scale 20-80%), noise at 20-30 dB SNR, or neither. kKeep varies formants
// by up to 12% (speakers of shorter and longer vocal tracts) and pitch by up to 10% either way;
// kNone changes nothing. No change puts silence in front (see QxParseVoiceChange).
QxAugmentation QxChooseAugmentation(uint32_t seed, uint32_t index, QxVoiceChange change);

// The silence a job line's change puts in front of its utterance ("+lead", after the other effects).
// espeak-ng's speech (its own voices and MBROLA's through it) starts at its first sound, where the other
// synthesizers and people leave a pause; without one the references' silence learns the first sounds of
// words.
inline constexpr double kQxLeadSilenceSeconds = 0.25;

// The noise floor a job line's change puts under its utterance ("+floor"): the standard deviation in
// 16-bit sample units, chosen on the development voices among 2, 8 and 30. espeak-ng's speech (MBROLA's
// through it) is exact zeros between words and at its ends, and the "+lead" silence is too, where a
// microphone always gives a little noise.
inline constexpr double kQxNoiseFloor = 8;

// The extras a job line's change asks for.
struct QxChangeExtras {
  bool lead = false;   // "+lead": kQxLeadSilenceSeconds of silence in front
  bool floor = false;  // "+floor": a noise floor of kQxNoiseFloor under the utterance
};

// A job line's change, "none", "keep", "female" or "male", optionally followed by "+lead", "+floor" or
// both, each once, in this order. False for anything else.
bool QxParseVoiceChange(const std::string& text, QxVoiceChange* change, QxChangeExtras* extras);

// The sox effects that make the change except the noise (empty when there are none).
std::string QxSoxEffects(const QxAugmentation& augmentation);

// Adds white noise, seeded, at snr_db below the mean power of the samples; the sum is clipped to 16 bits.
// Silence gets no noise.
void QxAddNoise(std::vector<int16_t>* samples, double snr_db, uint32_t seed);

// Adds Gaussian noise of standard deviation sd (sample units), seeded, to every sample, silence
// included, as a microphone's floor; the sum is rounded and clipped to 16 bits. The same seed gives the
// same noise with every standard library.
void QxAddNoiseFloor(std::vector<int16_t>* samples, double sd, uint32_t seed);

#endif  // DATA_ENGLISH_SPEECH_AUGMENTATION_H
