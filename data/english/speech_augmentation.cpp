/*
 * Picks a repeatable random change for an utterance and provides the two means to carry it out: a
 * sox effect string and noise added to the samples in place. QxChooseAugmentation fills a
 * QxAugmentation, which QxSoxEffects turns into text without its noise fields; those are for
 * QxAddNoise and QxAddNoiseFloor. Random values come from std::mt19937 by plain arithmetic,
 * because the standard leaves the algorithms of the library's distributions open.
 */
#include "data/english/speech_augmentation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Uniform in [low, high) from the generator's standard output, the same with every library.
double Uniform(std::mt19937& random, double low, double high) {
  return low + (high - low) * (static_cast<double>(random()) / 4294967296.0);
}

// A sample with noise added, rounded and clipped to 16 bits.
int16_t ToSample(double value) { return static_cast<int16_t>(std::clamp(std::lround(value), -32768l, 32767l)); }

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

}  // namespace

QxAugmentation QxChooseAugmentation(uint32_t seed, uint32_t index, QxVoiceChange change) {
  QxAugmentation a;
  if (change == QxVoiceChange::kNone) return a;
  // Each index gets its own generator, so utterances can be handled in any order. Within one, the
  // order of the draws is fixed: an extra draw changes all values after it.
  std::seed_seq sequence{seed, index};
  std::mt19937 random(sequence);
  constexpr double kSpeeds[] = {0.9, 1.0, 1.1};
  a.speed = kSpeeds[random() % 3];
  if (change == QxVoiceChange::kToFemale) {
    a.formant = Uniform(random, 1.12, 1.22);
    // The range is that of the whole pitch change; the formant factor already brings part of it. A
    // total of 1.8 with formants at 1.2 leaves 1.5 for pitch alone.
    a.pitch = Uniform(random, 1.5, 1.9) / a.formant;
  } else if (change == QxVoiceChange::kToMale) {
    a.formant = 1 / Uniform(random, 1.12, 1.22);
    a.pitch = 1 / Uniform(random, 1.5, 1.9) / a.formant;
  } else {
    a.formant = Uniform(random, 0.88, 1.12);
    a.pitch = Uniform(random, 0.9, 1.1) / a.formant;
  }
  switch (random() % 3) {
    case 0:
      a.reverberance = 20 + static_cast<int>(random() % 41);
      a.room_scale = 20 + static_cast<int>(random() % 61);
      break;
    case 1:
      a.snr_db = Uniform(random, 20, 30);
      break;
    default:
      break;
  }
  return a;
}

std::string QxSoxEffects(const QxAugmentation& a) {
  std::string effects;
  auto add = [&](const std::string& effect) { effects += (effects.empty() ? "" : " ") + effect; };
  // speed scales duration, formants and pitch together; tempo then gives back the duration the
  // formant factor took, and pitch moves the pitch alone.
  const double scale = a.speed * a.formant;
  // With speed 1.1 and formant 1.2 this gives "speed 1.3200" and "tempo -s 0.8333": the duration
  // is divided by 1.32, then multiplied by 1.2, which leaves 1/1.1.
  if (scale != 1) add("speed " + Number(scale));
  if (a.formant != 1) add("tempo -s " + Number(1 / a.formant));
  // Sox takes pitch in cents, 1200 to the octave: a factor of 1.5 becomes 701.9550.
  if (a.pitch != 1) add("pitch " + Number(1200 * std::log2(a.pitch)));
  if (a.reverberance > 0) {
    add("reverb " + std::to_string(a.reverberance) + " 50 " + std::to_string(a.room_scale));
  }
  if (a.lead_silence > 0) add("pad " + Number(a.lead_silence) + " 0");
  return effects;
}

bool QxParseVoiceChange(const std::string& text, QxVoiceChange* change, QxChangeExtras* extras) {
  static constexpr char kLead[] = "+lead", kFloor[] = "+floor";
  const size_t plus = text.find('+');
  std::string rest = plus == std::string::npos ? "" : text.substr(plus);
  const std::string name = text.substr(0, plus);
  // Removes suffix from the front of rest if it ends there or another '+' follows, so "+leader" is
  // not taken as "+lead". Whatever is left after both calls makes the parse fail, such as a
  // repeated extra or "+floor+lead".
  auto take = [&rest](const char* suffix) {
    if (rest.compare(0, std::strlen(suffix), suffix) != 0) return false;
    const size_t end = std::strlen(suffix);
    if (end < rest.size() && rest[end] != '+') return false;
    rest.erase(0, end);
    return true;
  };
  extras->lead = take(kLead);
  extras->floor = take(kFloor);
  if (!rest.empty()) return false;
  if (name == "none") {
    *change = QxVoiceChange::kNone;
  } else if (name == "keep") {
    *change = QxVoiceChange::kKeep;
  } else if (name == "female") {
    *change = QxVoiceChange::kToFemale;
  } else if (name == "male") {
    *change = QxVoiceChange::kToMale;
  } else {
    return false;
  }
  return true;
}

// An snr_db of 0 means noise as strong as the speech here, not none as in QxAugmentation. For a
// mean power of 1000000 and 20 dB the noise power is 10000 and the amplitude about 173.
void QxAddNoise(std::vector<int16_t>* samples, double snr_db, uint32_t seed) {
  if (samples->empty()) return;
  double power = 0;
  for (int16_t s : *samples) power += static_cast<double>(s) * s;
  power /= static_cast<double>(samples->size());
  if (power == 0) return;
  // Uniform noise in [-a, a) has the power a^2 / 3.
  const double amplitude = std::sqrt(3 * power / std::pow(10.0, snr_db / 10));
  std::mt19937 random(seed);
  for (int16_t& s : *samples) {
    s = ToSample(s + Uniform(random, -amplitude, amplitude));
  }
}

void QxAddNoiseFloor(std::vector<int16_t>* samples, double sd, uint32_t seed) {
  std::mt19937 random(seed);
  // Box-Muller from the generator's standard output: two uniforms give two Gaussian samples.
  constexpr double kTwoPi = 6.283185307179586;
  double spare = 0;
  bool have_spare = false;
  for (int16_t& s : *samples) {
    double gaussian;
    if (have_spare) {
      gaussian = spare;
    } else {
      // Uniform can return 0 but not 1, so taking it from 1 keeps the logarithm finite.
      const double radius = std::sqrt(-2 * std::log(1 - Uniform(random, 0, 1)));
      const double angle = kTwoPi * Uniform(random, 0, 1);
      gaussian = radius * std::cos(angle);
      spare = radius * std::sin(angle);
    }
    // Pairs are used up in turn, cosine first; with an odd number of samples the last sine value
    // is dropped.
    have_spare = !have_spare;
    s = ToSample(s + sd * gaussian);
  }
}
