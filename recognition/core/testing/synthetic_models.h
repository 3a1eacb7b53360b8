// Hand-made acoustic models for the core's tests: a phoneme inventory of silence plus a few
// phonemes, context-free symbols, and references whose prototypes sit at distinct levels so that a
// feature vector made of one level is closest to exactly one phoneme.
#ifndef RECOGNITION_CORE_TESTING_SYNTHETIC_MODELS_H
#define RECOGNITION_CORE_TESTING_SYNTHETIC_MODELS_H

#include <memory>
#include <vector>

#include "platform/lautmark.h"

struct QxSyntheticModels {
  std::unique_ptr<CQxPhonemeInventory> phonemes;
  std::unique_ptr<CQxRecSymInventory> symbols;
  std::unique_ptr<CQxAcousticalReferences> references;

  // The byte level (0-255) that phoneme code c's prototypes sit at: spread far apart.
  static uint8_t Level(signed char code) { return static_cast<uint8_t>(20 + (code - 1) * 40); }

  // phoneme_count phonemes (code 1 silence); every segment gets one prototype at the phoneme's
  // level (plus, with extra_protos, further prototypes farther away).
  static QxSyntheticModels Make(unsigned long phoneme_count, unsigned extra_protos = 0) {
    static const char* const kNames[] = {"si", "a", "b", "c", "d", "e"};
    QxSyntheticModels m;
    m.phonemes = std::make_unique<CQxPhonemeInventory>(kNames, phoneme_count);
    m.symbols = std::make_unique<CQxRecSymInventory>(m.phonemes.get());
    m.references = std::make_unique<CQxAcousticalReferences>(m.symbols->GetNumOfSegments());
    for (unsigned long s = 0; s < m.symbols->GetNumOfRecSyms(); ++s) {
      const uint8_t level = Level(m.symbols->GetSymbolPtr(s)->GetPhoneme());
      for (unsigned long k = 0; k < m.symbols->DefSegCount(); ++k) {
        CQxRcgSegment* seg = m.references->GetSegmentPtr(s * m.symbols->DefSegCount() + k);
        seg->SetNumberProtos(1 + extra_protos);
        for (unsigned p = 0; p <= extra_protos; ++p) {
          const int value = std::min(255, level + static_cast<int>(p) * 7);
          for (unsigned d = 0; d < 32; ++d) seg->GetFpProtos()[p * 32 + d] = static_cast<uint16_t>(value * 256);
          seg->GetWeights()[p] = p;
        }
      }
    }
    m.symbols->AttachSegments(*m.references);
    return m;
  }

  // A feature vector of phoneme code c's level.
  static std::vector<uint8_t> Feature(signed char code) { return std::vector<uint8_t>(32, Level(code)); }
};

#endif  // RECOGNITION_CORE_TESTING_SYNTHETIC_MODELS_H
