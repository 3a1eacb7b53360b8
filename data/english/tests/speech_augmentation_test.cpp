// The seeded choice of training-speech changes, their sox effects and the added noise.
#include "data/english/speech_augmentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Exercises the choice, naming, rendering and noise of speech changes with fixed seeds. Random
// choices are judged by ranges and by counts over 300 indices, rendered effects and parsed names
// by exact tables, and noise by subtracting the input and measuring what is left. The effects
// string carries no signal-to-noise ratio, so the tests compare that field on its own. Noise goes
// straight into 16-bit samples, which is why silence and full scale have checks of their own.
TEST(SpeechAugmentation, ChoiceIsSeededAndInItsRanges) {
  std::set<double> speeds;
  int reverberated = 0, noisy = 0, clean = 0;
  // Both start outside the range of the kept formants (0.88 to 1.12), so the first value drawn
  // replaces them.
  double kept_low = 2, kept_high = 0;
  for (uint32_t i = 0; i < 300; ++i) {
    const QxAugmentation a = QxChooseAugmentation(7, i, QxVoiceChange::kToFemale);
    const QxAugmentation again = QxChooseAugmentation(7, i, QxVoiceChange::kToFemale);
    EXPECT_EQ(QxSoxEffects(a), QxSoxEffects(again));
    EXPECT_EQ(a.snr_db, again.snr_db);
    speeds.insert(a.speed);
    EXPECT_GE(a.formant, 1.12);
    EXPECT_LT(a.formant, 1.22);
    // The product is the whole change of pitch, because the speed step that moves the formants
    // moves the pitch with them: formant 1.2 and pitch 1.25 together raise the voice 1.5 times.
    // The 1e-9 allows for rounding in the multiplication.
    EXPECT_GE(a.formant * a.pitch, 1.5 - 1e-9);
    EXPECT_LT(a.formant * a.pitch, 1.9 + 1e-9);
    // Reverberation and noise exclude each other, so the three branches below split the 300 draws
    // without overlap.
    EXPECT_FALSE(a.reverberance > 0 && a.snr_db > 0) << i;
    if (a.reverberance > 0) {
      ++reverberated;
      EXPECT_LE(a.reverberance, 60);
      EXPECT_GE(a.room_scale, 20);
      EXPECT_LE(a.room_scale, 80);
    } else if (a.snr_db > 0) {
      ++noisy;
      EXPECT_GE(a.snr_db, 20);
      EXPECT_LT(a.snr_db, 30);
    } else {
      ++clean;
    }
    const QxAugmentation kept = QxChooseAugmentation(7, i, QxVoiceChange::kKeep);
    EXPECT_GE(kept.formant, 0.88);
    EXPECT_LT(kept.formant, 1.12);
    kept_low = std::min(kept_low, kept.formant), kept_high = std::max(kept_high, kept.formant);
    EXPECT_GE(kept.formant * kept.pitch, 0.9 - 1e-9);
    EXPECT_LT(kept.formant * kept.pitch, 1.1 + 1e-9);
    // A female voice lowered to a male one: formants and pitch down by the inverse of the raise.
    const QxAugmentation lowered = QxChooseAugmentation(7, i, QxVoiceChange::kToMale);
    // Inverting a range swaps its ends: a raise in [1.12, 1.22) becomes a factor in (0.820,
    // 0.893], so here the lower bound is strict and the upper one inclusive.
    EXPECT_GT(lowered.formant, 1 / 1.22);
    EXPECT_LE(lowered.formant, 1 / 1.12);
    EXPECT_GT(lowered.formant * lowered.pitch, 1 / 1.9 - 1e-9);
    EXPECT_LE(lowered.formant * lowered.pitch, 1 / 1.5 + 1e-9);
    EXPECT_NE(QxSoxEffects(lowered), "");
  }
  // The comparison is exact: other speeds, or one of the three missing from 300 draws, would fail
  // it.
  EXPECT_EQ(speeds, (std::set<double>{0.9, 1.0, 1.1}));
  // The kept voices' formants span shorter and longer vocal tracts, not only the voice's own.
  EXPECT_LT(kept_low, 0.9);
  EXPECT_GT(kept_high, 1.1);
  // The counts add up to 300, so more than 70 for each also leaves at most 158 for the largest.
  for (int share : {reverberated, noisy, clean}) EXPECT_GT(share, 70);
  // Same index, other seed: the seed has to matter as well as the index.
  EXPECT_NE(QxSoxEffects(QxChooseAugmentation(7, 1, QxVoiceChange::kToFemale)),
            QxSoxEffects(QxChooseAugmentation(8, 1, QxVoiceChange::kToFemale)));
  const QxAugmentation none = QxChooseAugmentation(7, 3, QxVoiceChange::kNone);
  EXPECT_EQ(QxSoxEffects(none), "");
  EXPECT_EQ(none.snr_db, 0);
}

// The accepted form is a lower-case base name, then "+lead", then "+floor", both optional, in this
// order and at most once. The rejected rows cover a missing base, a trailing plus, repeats,
// swapped order and extra letters after a known name.
TEST(SpeechAugmentation, JobChangesParseWithTheirExtras) {
  // In rows with valid false the last three columns are fillers that the loop does not compare.
  const struct {
    const char* text;
    bool valid;
    QxVoiceChange change;
    bool lead;
    bool floor;
  } kCases[] = {
      {"none", true, QxVoiceChange::kNone, false, false},
      {"none+lead", true, QxVoiceChange::kNone, true, false},
      {"keep", true, QxVoiceChange::kKeep, false, false},
      {"keep+lead", true, QxVoiceChange::kKeep, true, false},
      {"female+lead", true, QxVoiceChange::kToFemale, true, false},
      {"male", true, QxVoiceChange::kToMale, false, false},
      {"none+floor", true, QxVoiceChange::kNone, false, true},
      {"none+lead+floor", true, QxVoiceChange::kNone, true, true},
      {"female+lead+floor", true, QxVoiceChange::kToFemale, true, true},
      {"keep+floor", true, QxVoiceChange::kKeep, false, true},
      {"lead", false, QxVoiceChange::kNone, false, false},
      {"none+", false, QxVoiceChange::kNone, false, false},
      {"none+leads", false, QxVoiceChange::kNone, false, false},
      {"none+lead+lead", false, QxVoiceChange::kNone, false, false},
      {"none+lead+", false, QxVoiceChange::kNone, false, false},
      {"none+floor+lead", false, QxVoiceChange::kNone, false, false},
      {"none+floor+floor", false, QxVoiceChange::kNone, false, false},
      {"none+floors", false, QxVoiceChange::kNone, false, false},
      {"none+leadfloor", false, QxVoiceChange::kNone, false, false},
      {"+lead", false, QxVoiceChange::kNone, false, false},
      {"+floor", false, QxVoiceChange::kNone, false, false},
      {"Keep", false, QxVoiceChange::kNone, false, false},
      {"", false, QxVoiceChange::kNone, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    QxVoiceChange change = QxVoiceChange::kNone;
    // Fresh for each row, so a flag set by one text cannot pass for the result of the next.
    QxChangeExtras extras;
    ASSERT_EQ(QxParseVoiceChange(c.text, &change, &extras), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(change, c.change);
    EXPECT_EQ(extras.lead, c.lead);
    EXPECT_EQ(extras.floor, c.floor);
  }
}

TEST(SpeechAugmentation, SoxEffectsScaleFormantsAndKeepTheDuration) {
  // Fields left out of a row keep their defaults, and the first row shows that the defaults
  // together give no effects at all.
  struct Case {
    QxAugmentation a;
    const char* effects;
  };
  const Case cases[] = {
      {{}, ""},
      {{1.1, 1, 1, 0, 0, 0}, "speed 1.1000"},
      // Formants (and pitch) 1.25 times: speed raises everything, tempo gives the duration back.
      {{1, 1.25, 1, 0, 0, 0}, "speed 1.2500 tempo -s 0.8000"},
      {{0.9, 1.25, 1.6, 0, 0, 0}, "speed 1.1250 tempo -s 0.8000 pitch 813.6863"},
      {{1, 1, 2, 0, 0, 0}, "pitch 1200.0000"},
      {{1, 1, 1, 40, 60, 0}, "reverb 40 50 60"},
      // The silence goes in front last, so the reverberation does not reach into it.
      {{1, 1, 1, 0, 0, 0, 0.25}, "pad 0.2500 0"},
      {{1.1, 1, 1, 40, 60, 25, 0.25}, "speed 1.1000 reverb 40 50 60 pad 0.2500 0"},
  };
  // The fourth row, traced: speed is 0.9 * 1.25 = 1.125, tempo is 1 / 1.25 = 0.8, and pitch is in
  // cents, 1200 * log2(1.6) = 813.6863. The last row has a ratio of 25 that leaves no trace in the
  // text.
  for (const Case& c : cases) EXPECT_EQ(QxSoxEffects(c.a), c.effects) << c.effects;
}

// Mean square of the samples. They are summed as doubles because two full-scale squares already
// exceed a 32-bit int. An empty vector would divide zero by zero, so callers pass at least one
// sample.
double Power(const std::vector<int16_t>& samples) {
  double power = 0;
  for (int16_t s : samples) power += static_cast<double>(s) * s;
  return power / static_cast<double>(samples.size());
}

TEST(SpeechAugmentation, NoiseLiesAtTheAskedSignalToNoiseRatio) {
  std::vector<int16_t> speech(16000);
  // An amplitude of 8000 leaves headroom: at 20 dB the noise has an RMS of about 566, far from the
  // 16-bit limits, so clipping does not distort the measured ratio.
  for (size_t i = 0; i < speech.size(); ++i) speech[i] = static_cast<int16_t>(8000 * std::sin(0.05 * i));
  for (double snr : {20.0, 25.0, 30.0}) {
    std::vector<int16_t> noisy = speech, again = speech;
    QxAddNoise(&noisy, snr, 3);
    QxAddNoise(&again, snr, 3);
    EXPECT_EQ(noisy, again);
    std::vector<int16_t> noise(speech.size());
    for (size_t i = 0; i < speech.size(); ++i) noise[i] = static_cast<int16_t>(noisy[i] - speech[i]);
    // A tolerance of 0.3 dB is about 7% in power.
    EXPECT_NEAR(10 * std::log10(Power(speech) / Power(noise)), snr, 0.3) << snr;
  }
  std::vector<int16_t> silence(100, 0);
  // Noise is scaled to the power of the speech, so silence, with none, has to stay exactly zero.
  QxAddNoise(&silence, 20, 3);
  EXPECT_EQ(silence, std::vector<int16_t>(100, 0));
  // Full-scale speech is clipped, not wrapped.
  std::vector<int16_t> loud(1000, 32767);
  // At 20 dB the noise is a tenth of the speech's RMS, about 3277 here, so 20000 lies nearly four
  // times that below full scale. A sample that wrapped round would turn negative.
  QxAddNoise(&loud, 20, 3);
  for (int16_t s : loud) ASSERT_GT(s, 20000);
}

// The floor lies under silence and speech alike, as a microphone's: Gaussian (about 68% of it within
// one standard deviation, where uniform noise of the same power has 58%), centred, of the asked spread,
// and the same for the same seed.
TEST(SpeechAugmentation, NoiseFloorIsSeededGaussianNoiseUnderEverySample) {
  std::vector<int16_t> speech(16000);
  for (size_t i = 0; i < speech.size(); ++i) speech[i] = static_cast<int16_t>(8000 * std::sin(0.05 * i));
  const struct {
    const char* name;
    std::vector<int16_t> samples;
    double sd;
  } kCases[] = {
      {"zeros, SD 2", std::vector<int16_t>(16000, 0), 2},
      {"zeros, SD 8", std::vector<int16_t>(16000, 0), 8},
      {"zeros, SD 30", std::vector<int16_t>(16000, 0), 30},
      {"speech, SD 8", speech, 8},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> noisy = c.samples, again = c.samples, other = c.samples;
    QxAddNoiseFloor(&noisy, c.sd, 5);
    QxAddNoiseFloor(&again, c.sd, 5);
    QxAddNoiseFloor(&other, c.sd, 6);
    EXPECT_EQ(noisy, again);
    EXPECT_NE(noisy, other);
    double sum = 0, squares = 0;
    size_t halves_within_one = 0;  // in halves: a rounded difference on the boundary counts one half
    for (size_t i = 0; i < noisy.size(); ++i) {
      const double noise = noisy[i] - c.samples[i];
      sum += noise, squares += noise * noise;
      // The noise is a difference of whole numbers, so it can equal the spread exactly. With SD 8,
      // a difference of 8 stands for unrounded values from 7.5 to 8.5, half of them inside, hence
      // one half.
      halves_within_one += std::abs(noise) < c.sd ? 2 : std::abs(noise) == c.sd ? 1 : 0;
    }
    const double n = static_cast<double>(noisy.size());
    // The mean of 16000 samples scatters by SD / sqrt(16000), about 0.008 SD, so the limit is some
    // six times that.
    EXPECT_NEAR(sum / n, 0, 0.05 * c.sd);
    // Rounding to whole samples adds 1/12 to the variance.
    EXPECT_NEAR(std::sqrt(squares / n - 1.0 / 12), c.sd, 0.04 * c.sd);
    // The window from 0.653 to 0.713 shuts out the 0.58 of uniform noise.
    EXPECT_NEAR(halves_within_one / (2 * n), 0.683, 0.03);
  }
  // Full scale is clipped, not wrapped.
  std::vector<int16_t> loud(1000, 32767), quiet(1000, -32768);
  QxAddNoiseFloor(&loud, 30, 5);
  QxAddNoiseFloor(&quiet, 30, 5);
  // 32000 is 767 below full scale, over 25 standard deviations at SD 30, while a wrapped sample
  // would land at the opposite end of the range.
  for (int16_t s : loud) ASSERT_GT(s, 32000);
  for (int16_t s : quiet) ASSERT_LT(s, -32000);
}

}  // namespace
