// Benchmark (not a test) of the recognizer core's scoring and search on a synthetic task of
// realistic size: 40 phonemes, a full inventory of 1000 symbols with 8 prototypes per segment,
// 20,000 words of a user lexicon, its tree made by the tree builder, and a bigram model. Prints the
// time the build takes, the real-time factor on one core (processing time per second of speech),
// the word accuracy and the peak working set. Built twice: plain and fast.
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "recognition/lexica/lexicon_interface.h"
#include "recognition/core/bench/random_triphones.h"
#include "recognition/core/core_result.h"
#include "recognition/core/frame_scorer.h"
#include "recognition/core/phonetic_tree_builder.h"
#include "recognition/core/tree_search.h"

namespace {

// Word ids are held as 16-bit values, so the count has to stay below 65,536.
constexpr uint32_t kWords = 20000;

// Bigram penalties from a hash of the pair: allocation-free like the real look-up.
struct HashedBigrams {
  // Returns 150 to 849, and the same pair gives the same penalty on each call. A null history
  // counts as the artificial begin word, so the first word of an utterance has a defined
  // predecessor.
  unsigned short GetPenalty(CQxResultWord* history, unsigned short w) {
    const uint32_t a = history ? history->GetWordID() : ARTIFICIALBEGIN_ID;
    // Both products wrap modulo 2^32 before the exclusive or. The shift below then folds high bits
    // into the low ones that % 700 depends on.
    uint32_t h = a * 2654435761u ^ (w + 0x9E3779B9u) * 40503u;
    h ^= h >> 15;
    return static_cast<unsigned short>(150 + h % 700);
  }
  // Allows every pair at its hashed penalty. The key is 0 for all histories, so it tells no two of
  // them apart.
  uint32_t MayFollow(CQxResultWord* history, unsigned short w, unsigned short* penalty, uint32_t* key) {
    *penalty = GetPenalty(history, w);
    *key = 0;
    return 1;
  }
  uint32_t MayEndUtterance(CQxResultWord*) { return 1; }
};

// Unigram penalties 300-899 from a hash of the word, for the tree builder.
class HashedUnigrams : public CQxLanguageModelInterface {
 public:
  // The multiplication is unsigned and wraps, and it binds tighter than the shift. Word 0 gives
  // 300.
  uint16_t GetUnigramPenalty(uint16_t w) override { return static_cast<uint16_t>(300 + (w * 2654435761u >> 7) % 600); }
};

}  // namespace

// Builds the synthetic model and lexicon, times the tree build, then decodes six synthesized
// utterances and adds up time and hits. Only the build and the decoding loop are timed, not the
// making of the data.
int main() {
  // The fixed seed makes the model, the lexicon and the noise repeat from run to run. An added or
  // removed draw shifts everything drawn after it.
  std::mt19937 random(42);
  static const char* kNames[40];
  for (auto& n : kNames) n = "p";
  CQxPhonemeInventory phonemes(kNames, 40);
  CQxRecSymInventory symbols(&phonemes);
  QxAddRandomTriphones(random, 1000, &symbols);
  // Monophone prototypes at random; a context symbol's lie near those of its monophone.
  CQxAcousticalReferences references(symbols.GetNumOfSegments());
  // Segments are numbered symbol by symbol: with g = 3, segment 7 is position 1 of symbol 2.
  const unsigned long g = symbols.DefSegCount();
  // Ascending order matters: monophones have the lowest symbol numbers, so their prototypes are
  // filled before a context symbol derives its own from them.
  for (unsigned long s = 0; s < references.GetNumOfSegments(); ++s) {
    CQxRcgSegment* segment = references.GetSegmentPtr(s);
    segment->SetNumberProtos(8);
    const unsigned long symbol = s / g;
    const CQxRcgSegment* mono = references.GetSegmentPtr(symbols.GetSymbolPtr(symbol)->GetFallBackID() * g + s % g);
    for (unsigned long i = 0; i < 8 * 32; ++i) {
      // The component sits in the high byte, so >> 8 recovers it. A context symbol moves it by -10
      // to +10: 250 + 10 is clamped to 255 and stored as 65280, which still fits 16 bits.
      const int base = symbol < symbols.NumberOfMonophones() ? int(random() % 256) : (mono->GetFpProtos()[i] >> 8) + int(random() % 21) - 10;
      segment->GetFpProtos()[i] = static_cast<uint16_t>(std::clamp(base, 0, 255) << 8);
    }
    for (unsigned long p = 0; p < 8; ++p) segment->GetWeights()[p] = random() % 40;
  }
  symbols.AttachSegments(references);
  // Has to precede scorer.Init, which throws for a segment without prototypes in distance form;
  // the synthetic speech below reads that form too.
  references.ConvertForDistanceCalc(1);

  CQxUserLexicon user_lexicon;
  std::vector<uint16_t> ids(kWords);
  std::vector<CQxSymbolList> pronunciations(kWords);
  for (uint32_t w = 0; w < kWords; ++w) {
    // Three to eight phonemes per word, with codes 2 to 40; code 1 is never drawn.
    std::vector<signed char> codes(3 + random() % 6);
    for (signed char& c : codes) c = static_cast<signed char>(2 + random() % 39);
    CQxPhonemeSequence seq(codes.data(), static_cast<unsigned long>(codes.size()));
    CQxPhonemeSequenceList variants;
    variants.AppendCopy(seq);
    user_lexicon.AddEntry(ids[w], CQxString("w" + std::to_string(w)), variants, 0);
    // Kept so that an utterance can later be spoken from the symbols of this very pronunciation.
    symbols.PhonSequ2SymSequ(seq, pronunciations[w]);
  }
  CQxLexiconInterface lexicon(&user_lexicon);
  HashedUnigrams unigrams;
  CQxPhoneticTree tree;
  const auto build_start = std::chrono::steady_clock::now();
  CQxPhoneticTreeBuilder(symbols, lexicon, unigrams).Build(tree);
  const double build_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - build_start).count();

  CQxFrameScorer scorer;
  scorer.Init(symbols, references);
  CQxRecognitionCoreResult lattice;
  HashedBigrams bigrams;
  CQxTreeSearch<CQxRecognitionCoreResult, HashedBigrams> search;
  const CQxRecognizerParameters parameters = CQxRecognizerParameters::Defaults();
  search.Install(parameters);
  search.Bind(tree, symbols, scorer, lattice, bigrams, 0xFFFF, SILENCE_ID, NO_ID);
  QxSearchSettings settings;
  settings.target_active_nodes = static_cast<int32_t>(parameters.Get(CQxRecognizerParameters::kTargetActiveNodes));
  settings.lookahead_beam = static_cast<int32_t>(parameters.Get(CQxRecognizerParameters::kLookaheadBeam));
  settings.max_beam = static_cast<int32_t>(parameters.Get(CQxRecognizerParameters::kPruningThreshold));
  // Multiplying before dividing keeps the precision: a beam of 1000 gives 600.
  settings.word_end_beam = settings.max_beam * 60 / 100;
  settings.self_loop_penalty = 20;
  settings.skip_penalty = 60;
  search.SetSettings(settings);

  // Utterances: random words, each symbol state spoken as its segment's first prototype plus noise.
  uint64_t frames = 0, spoken_words = 0, correct = 0;
  double seconds = 0;
  for (int utterance = 0; utterance < 6; ++utterance) {
    std::vector<uint32_t> spoken;
    std::vector<std::vector<uint8_t>> features;
    // Appends repeat frames for each state of the symbol, the last state included. Prototype bytes
    // are doubled because the scorer halves each feature: byte 100 becomes 196 to 204 with noise,
    // and 98 to 102 after halving.
    auto speak = [&](unsigned long symbol, int repeat) {
      const CQxRecognitionSymbol* s = symbols.GetSymbolPtr(symbol);
      for (unsigned long state = 0; state <= s->GetLastState(); ++state)
        for (int r = 0; r < repeat; ++r) {
          const QxDistanceProto* proto = references.GetProtoPtr(s->GetSegID(state / s->GetStatesPerSeg(), 1));
          std::vector<uint8_t> f(32);
          for (int k = 0; k < 32; ++k) f[k] = static_cast<uint8_t>(std::clamp<int>(proto->byte[k] * 2 + int(random() % 9) - 4, 0, 255));
          features.push_back(f);
        }
    };
    speak(0, 10);
    for (int w = 0; w < 12; ++w) {
      const uint32_t word = random() % kWords;
      spoken.push_back(ids[word]);
      for (unsigned long i = 0; i < pronunciations[word].Length(); ++i) speak(pronunciations[word].Get(i), 1 + random() % 2);
    }
    // Nothing is fed after the last feature, so the final RowCount() - 1 frames stay in the
    // scorer's delay line unsearched. They are taken from this tail first.
    speak(0, 20);

    CQxRecognitionResult gathered;
    const auto start = std::chrono::steady_clock::now();
    lattice.ClearResults();
    scorer.Start();
    search.Start(ARTIFICIALBEGIN_ID);
    // The search runs behind the scorer by RowCount() - 1 frames. With 6 rows the first five
    // frames only fill the delay line, and the sixth starts the search with the frame stamped 10.
    uint32_t warm_up = scorer.RowCount(), time = 0;
    for (const auto& f : features) {
      scorer.ScoreFeatureVector(f.data(), time += 10);
      if (warm_up > 0 && --warm_up > 0) continue;
      search.Frame(scorer.SearchTime(), true);
      // Every 500 ms of speech the settled words are collected and the lattice is trimmed. They
      // must be taken at once, since the next best-path update empties a delivered result.
      if (time % 500 == 0) gathered.ConcatenateDestroy(lattice.GetResult());
    }
    search.Stop();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += features.size();
    gathered.ConcatenateDestroy(lattice.GetFinalResult());
    const CQxResultWordPath& path = gathered.GetBestWordPath();
    std::vector<uint32_t> decoded;
    // Silence is dropped because the spoken list holds none, and it would shift the comparison by
    // position.
    for (unsigned long i = 0; i < path.Length(); ++i)
      if (path[i].GetWordID() != SILENCE_ID) decoded.push_back(path[i].GetWordID());
    spoken_words += spoken.size();
    // Words count only at the same position. If A B C is spoken and A C decoded, only A is
    // correct, so one dropped or inserted word also costs those after it.
    for (size_t i = 0; i < std::min(spoken.size(), decoded.size()); ++i) correct += spoken[i] == decoded[i];
  }
  PROCESS_MEMORY_COUNTERS memory{};
  // The peak covers the whole process, including the making of the model and lexicon.
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  std::printf("tree of %u words built in %.3f s\n", kWords, build_seconds);
  std::printf("%s distances: %llu frames (%.1f s of speech) in %.3f s: real-time factor %.4f; words in place %llu/%llu;"
              " peak working set %.1f MB; pool overflows %u\n",
#ifdef QX_FAST_DISTANCES
              "fast",
#else
              "plain",
#endif
              static_cast<unsigned long long>(frames), frames / 100.0, seconds, seconds / (frames / 100.0),
              static_cast<unsigned long long>(correct), static_cast<unsigned long long>(spoken_words),
              memory.PeakWorkingSetSize / 1048576.0, search.Overflows());
  return 0;
}
