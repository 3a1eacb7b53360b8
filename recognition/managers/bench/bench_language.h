// The language of the preparation and recognition benchmarks: 40 phonemes, 1000 random triphone symbols,
// references of 8 random prototypes per segment and a lexicon of random words "w0", "w1", ..., all drawn
// from the caller's generator, so that a fixed seed gives the same language and the same draws after it.
#ifndef RECOGNITION_MANAGERS_BENCH_BENCH_LANGUAGE_H
#define RECOGNITION_MANAGERS_BENCH_BENCH_LANGUAGE_H

#include <random>
#include <string>
#include <vector>

#include "recognition/core/bench/random_triphones.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

class QxBenchLanguage {
 public:
  QxBenchLanguage(std::mt19937& random, uint32_t words)
      : phonemes(Names(), 40), symbols(&phonemes), references(AddSymbols(random, &symbols)) {
    for (unsigned long s = 0; s < references.GetNumOfSegments(); ++s) {
      CQxRcgSegment* segment = references.GetSegmentPtr(s);
      segment->SetNumberProtos(8);
      for (unsigned long i = 0; i < 8 * 32; ++i)
        segment->GetFpProtos()[i] = static_cast<uint16_t>((random() % 256) << 8);
    }
    for (uint32_t w = 0; w < words; ++w) {
      std::vector<signed char> codes(3 + random() % 6);
      for (signed char& c : codes) c = static_cast<signed char>(2 + random() % 39);
      CQxPhonemeSequenceList variants;
      variants.AppendCopy(CQxPhonemeSequence(codes.data(), static_cast<unsigned long>(codes.size())));
      uint16_t id = 0;
      lexicon.AddEntry(id, CQxString("w" + std::to_string(w)), variants, 0);
    }
  }
  QxBenchLanguage(const QxBenchLanguage&) = delete;
  QxBenchLanguage& operator=(const QxBenchLanguage&) = delete;

  // Stores the language "English" (default recognizer parameters, the inventories, the references of user
  // "Anna"), default text formats of "Office", and the lexicon with empty initial and user models under
  // selection.
  void Store(CQxPersistentDataManager& store, const CQxContextSelection& selection) const {
    CQxRecognizerParameters parameters = CQxRecognizerParameters::Defaults();
    parameters.SetLanguageName("English");
    store.Acoustics().CreateRecognizerParameters(parameters, "English");
    store.LanguageData().CreatePhonemeInventory(phonemes, "English");
    store.LanguageData().CreateRecSymInventory(symbols, "English");
    store.Acoustics().CreateAcousticalReferences(references, "Anna", "English");
    store.LanguageData().CreateTextFormatData(CQxTextFormatData(), "Office");
    store.Lexica().CreateUserLexicon(lexicon, selection);
    store.LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), selection);
    store.LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), selection);
  }

  CQxPhonemeInventory phonemes;
  CQxRecSymInventory symbols;
  CQxAcousticalReferences references;
  CQxUserLexicon lexicon;

 private:
  // Fills symbols; the number of their segments.
  static unsigned long AddSymbols(std::mt19937& random, CQxRecSymInventory* symbols) {
    QxAddRandomTriphones(random, 1000, symbols);
    return symbols->GetNumOfSegments();
  }
  static const char** Names() {
    static const char* names[40];
    for (auto& n : names) n = "p";
    return names;
  }
};

#endif  // RECOGNITION_MANAGERS_BENCH_BENCH_LANGUAGE_H
