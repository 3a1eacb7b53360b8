// A small recognition task made from its own sound, for the manager tests and the end-to-end test:
// the sound is silence, a low tone, silence, a high tone, silence; the phonemes are silence, "lo"
// and "hi" (context-free symbols), and every segment's prototype is the mean feature vector of its
// phoneme's stretch of that sound, so the sound is recognised as the words "low" and "high". The
// store gets everything a dictation and a command recognition of user "Tess" load, and a command
// lexicon that knows both words.
#ifndef RECOGNITION_RECOGNIZERS_TESTING_TONE_TASK_H
#define RECOGNITION_RECOGNIZERS_TESTING_TONE_TASK_H

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/tessary.h"
#include "recognition/core/core_entry_points.h"
#include "recognition/features/feature_processor.h"
#include "recognition/features/feature_vector.h"
#include "recognition/features/testing/test_audio.h"
#include "recognition/features/the_feature_calculator.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

struct QxToneTask {
  static constexpr const char* kUser = "Tess";
  static constexpr const char* kLanguage = "Tonal";
  static constexpr const char* kContext = "Tones";
  // Stretches of the sound in ms: what sounds and from when to when.
  struct Stretch {
    signed char phoneme;  // 1 silence, 2 low tone, 3 high tone
    unsigned long from_ms, to_ms;
  };
  static constexpr Stretch kStretches[] = {{1, 0, 300}, {2, 300, 800}, {1, 800, 1100}, {3, 1100, 1600}, {1, 1600, 2000}};
  static constexpr unsigned long kLengthMs = 2000;
  static constexpr unsigned long kPhonemesPerWord = 12;

  static CQxContextSelection Selection() {
    return CQxContextSelection("Default", "Lexicon", "Model", kContext, kLanguage, "Music");
  }
  static CQxRecognitionDictation Dictation(const char* name = "Song") {
    CQxUser user(kUser, 1);
    user.SetDefaultContextSelection(Selection());
    return CQxRecognitionDictation(name, user, Selection());
  }

  static std::vector<int16_t> Samples() {
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 40.0);
    std::vector<int16_t> out(kLengthMs * 16);
    for (const Stretch& s : kStretches) {
      const double hz = s.phoneme == 2 ? 300.0 : 2800.0;
      for (unsigned long n = s.from_ms * 16; n < s.to_ms * 16; ++n) {
        double v = noise(random);
        if (s.phoneme != 1) v += 6000 * std::sin(2 * std::numbers::pi * hz * n / 16000.0);
        out[n] = static_cast<int16_t>(v);
      }
    }
    return out;
  }

  // A 16 kHz mono 16-bit WAVE file.
  static bool WriteWave(const std::string& path, const std::vector<int16_t>& samples) {
    const std::string data = QxPcmBytes(samples);
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string file = "RIFF" + u32(36 + static_cast<uint32_t>(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                       u32(16000) + u32(32000) + u16(2) + u16(16) + "data" + u32(static_cast<uint32_t>(data.size())) +
                       data;
    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
  }

  // Stores the task; false when the store refused a part.
  static bool Store(CQxPersistentDataManager& store) {
    static const char* const kNames[] = {"si", "lo", "hi"};
    CQxPhonemeInventory phonemes(kNames, 3);
    CQxRecSymInventory symbols(&phonemes);
    CQxAcousticalReferences references(symbols.GetNumOfSegments());
    references.GetFrontEndDescriptor() = QxDefaultFrontEndDescriptor();
    // Mean feature vector per phoneme over the middle of its stretches.
    CQxMemoryAudioSource source(QxPcmBytes(Samples()));
    CQxTheFeatureCalculator calculator(&source, references.GetFrontEndDescriptor(), 0);
    CQxVectorTpl<float> feature(calculator.GetFeatureDescriptor().GetDimension());
    double sums[4][32] = {};
    unsigned long counts[4] = {};
    for (unsigned long frame = 0; calculator.GetNextFeature(&feature); ++frame) {
      QxFeatureVector packed;
      QxPackFeature(feature, &packed);
      const unsigned long ms = frame * 10;
      for (const Stretch& s : kStretches) {
        if (ms < s.from_ms + 60 || ms + 60 > s.to_ms) continue;
        for (int d = 0; d < 32; ++d) sums[s.phoneme][d] += packed[d];
        ++counts[s.phoneme];
      }
    }
    for (unsigned long i = 0; i < symbols.GetNumOfRecSyms(); ++i) {
      const signed char phoneme = symbols.GetSymbolPtr(i)->GetPhoneme();
      if (counts[phoneme] == 0) return false;
      for (unsigned long k = 0; k < symbols.DefSegCount(); ++k) {
        CQxRcgSegment* segment = references.GetSegmentPtr(i * symbols.DefSegCount() + k);
        segment->SetNumberProtos(1);
        for (int d = 0; d < 32; ++d)
          segment->GetFpProtos()[d] = static_cast<uint16_t>(std::lround(sums[phoneme][d] / counts[phoneme] * 256));
        segment->GetWeights()[0] = 0;
      }
    }
    symbols.AttachSegments(references);

    // Both words, each as likely as the other.
    CQxUserLexicon lexicon;
    CQxUserLanguageModel model;
    model.StartSession();
    const std::pair<const char*, signed char> kWords[] = {{"low", 2}, {"high", 3}};
    uint16_t ids[2] = {};
    for (int w = 0; w < 2; ++w) {
      // Long enough (at least 36 frames) that a 500 ms tone holds one word only.
      const std::vector<signed char> phonemes(kPhonemesPerWord, kWords[w].second);
      CQxPhonemeSequenceList variants;
      variants.AppendCopy(CQxPhonemeSequence(phonemes.data(), kPhonemesPerWord));
      if (lexicon.AddEntry(ids[w], kWords[w].first, variants, 0) != 0) return false;
      model.IncreaseUnigramCount(ids[w], 10);
    }
    model.IncreaseBigramCount(ids[0], ids[1], 5);
    model.IncreaseBigramCount(ids[1], ids[0], 5);
    model.FinishSession();
    CQxRecognizerParameters parameters = CQxRecognizerParameters::Defaults();
    parameters.SetLanguageName(kLanguage);
    return store.Acoustics().CreateRecognizerParameters(parameters, kLanguage) && store.LanguageData().CreatePhonemeInventory(phonemes, kLanguage) &&
           store.LanguageData().CreateRecSymInventory(symbols, kLanguage) &&
           store.Acoustics().CreateAcousticalReferences(references, kUser, kLanguage) &&
           store.LanguageData().CreateTextFormatData(CQxTextFormatData(), kContext) && store.Lexica().CreateUserLexicon(lexicon, Selection()) &&
           store.LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), Selection()) &&
           store.LanguageModels().CreateUserLanguageModel(model, Selection()) &&
           store.Lexica().CreateCommandLexicon(lexicon, kLanguage);
  }
};

#endif  // RECOGNITION_RECOGNIZERS_TESTING_TONE_TASK_H
