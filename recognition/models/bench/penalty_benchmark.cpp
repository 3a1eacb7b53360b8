// Look-ups per second of GetPenalty through the language-model interface on a model of 20,000 words
// and 500,000 bigrams (initial model) with a trained user model. Not a test: run by hand.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/tessary/result_word.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/lexica/short_term_lexicon.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/models/initial_concentrator.h"
#include "recognition/models/language_model_interface.h"

namespace {

constexpr uint16_t kFirstWord = 272;
constexpr uint32_t kWords = 20000;
constexpr uint32_t kBigrams = 500000;
constexpr uint32_t kLookUps = 20000000;

double Rate(uint32_t n, std::chrono::steady_clock::duration d) {
  return n / std::chrono::duration<double>(d).count();
}

}  // namespace

int main() {
  std::mt19937 random(1);
  CQxInitialConcentrator built;
  for (uint32_t w = 0; w < kFirstWord + kWords; ++w) {
    CQxUnigram u(static_cast<uint16_t>(w), CQxUnigramValue(200 + random() % 1500, 0, 0));
    built.Container().AddNgram(u);
  }
  // 25 successors per word on average, ascending, appended in table order.
  std::uniform_int_distribution<uint32_t> successor(kFirstWord, kFirstWord + kWords - 1);
  for (uint32_t h = kFirstWord; h < kFirstWord + kWords; ++h) {
    std::vector<uint16_t> next;
    for (uint32_t i = 0; i < kBigrams / kWords; ++i) next.push_back(static_cast<uint16_t>(successor(random)));
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    for (uint16_t k : next) {
      CQxBigram b(static_cast<uint16_t>(h), k, 100 + random() % 800);
      built.Container().AddNgram(b, 1);
    }
    CQxUnigramValue v = built.Container().GetNgram(static_cast<uint16_t>(h));
    CQxUnigram history(static_cast<uint16_t>(h), CQxUnigramValue(v.Count(), v.BiSize(), 40));
    built.Container().AddNgram(history);
  }
  built.Summary().SetLmSize(static_cast<uint16_t>(kFirstWord + kWords - 1));
  built.Summary().SetNumberUnigrams(kWords);

  CQxLogLanguageModel initial;
  initial = built;
  CQxUserLanguageModel user;
  CQxShortTermLanguageModel short_term;
  CQxUserLexicon user_lexicon;
  CQxShortTermLexicon short_term_lexicon;
  CQxLexiconInterface lexicon(&user_lexicon);
  lexicon.AttachSTLexicon(&short_term_lexicon);
  // The user has dictated 20,000 words drawn from 2,000 of the vocabulary.
  std::uniform_int_distribution<uint32_t> said(kFirstWord, kFirstWord + 1999);
  user.StartSession();
  uint16_t previous = static_cast<uint16_t>(said(random));
  user.IncreaseUnigramCount(previous, 1);
  for (uint32_t i = 0; i < 20000; ++i) {
    uint16_t w = static_cast<uint16_t>(said(random));
    user.IncreaseUnigramCount(w, 1);
    user.IncreaseBigramCount(previous, w, 1);
    previous = w;
  }
  user.FinishSession();
  user.InitializeSummary();

  CQxLanguageModelInterface lm(initial, user, short_term, lexicon);
  lm.SetCache();

  std::vector<CQxResultWord> histories;
  for (uint32_t i = 0; i < 4096; ++i) histories.emplace_back(successor(random));
  std::vector<uint16_t> words(4096);
  for (uint16_t& w : words) w = static_cast<uint16_t>(successor(random));

  // Decoder-like: the word ends of a few active histories are asked again frame after frame, so
  // nearly every look-up is answered by the cache.
  uint64_t sum = 0;
  auto start = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < kLookUps; ++i) sum += lm.GetPenalty(&histories[(i >> 11) & 15], words[i & 2047]);
  auto cached = std::chrono::steady_clock::now() - start;

  // Every look-up through the concentrator (no cache): random pairs.
  constexpr uint32_t kMisses = 2000000;
  CQxLanguageModelInterface no_cache(initial, user, short_term, lexicon);
  start = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < kMisses; ++i) sum += no_cache.GetPenalty(&histories[i & 4095], words[(i * 7) & 4095]);
  auto without = std::chrono::steady_clock::now() - start;

  std::printf("model: %u words, %u bigrams (initial), user model %u unigrams, %u bigrams\n", kWords,
              initial.GetNgramContainer() ? static_cast<unsigned>(built.Container().NumberOfBigramElements()) : 0u,
              user.GetSummary()->GetNumberUnigrams(), user.GetSummary()->GetNumberBigrams());
  std::printf("GetPenalty, decoder-like access, cache:     %.1f million/s\n", Rate(kLookUps, cached) / 1e6);
  std::printf("GetPenalty, random pairs, no cache:        %.1f million/s\n", Rate(kMisses, without) / 1e6);
  std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sum));
  return 0;
}
