#include "data/english/english_context.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "recognition/lexica/lexicon_ids.h"
#include "recognition/models/initial_concentrator.h"

namespace {

constexpr const char* kSentenceBegin = "<s>";
constexpr const char* kSentenceEnd = "</s>";
constexpr uint32_t kMaxBigramsPerHistory = 65535;

}  // namespace

uint16_t QxEnglishPenalty(double log10_probability, uint16_t lowest) {
  const double penalty = -kQxPenaltyScale * std::log(10.0) * log10_probability;
  if (!(penalty > lowest)) return lowest;
  return penalty >= 65535.0 ? 65535 : static_cast<uint16_t>(std::lround(penalty));
}

std::vector<QxChosenWord> QxChooseEnglishWords(const std::vector<CQxBldWord>& dictionary,
                                               const QxTrieLanguageModel& model, uint32_t count) {
  std::unordered_map<std::string, const CQxBldWord*> entries;
  for (const CQxBldWord& word : dictionary) entries.emplace(word.spelling, &word);
  std::vector<QxChosenWord> chosen;
  for (uint32_t id = 0; id < model.words.size(); ++id) {
    auto found = entries.find(model.words[id]);
    if (found != entries.end()) chosen.push_back({id, found->second});
  }
  std::stable_sort(chosen.begin(), chosen.end(), [&](const QxChosenWord& a, const QxChosenWord& b) {
    return model.unigrams[a.model_id].log10_probability > model.unigrams[b.model_id].log10_probability;
  });
  if (chosen.size() > count) chosen.resize(count);
  return chosen;
}

bool QxBuildEnglishContext(const std::vector<CQxBldWord>& dictionary, const QxTrieLanguageModel& source,
                           uint32_t count, CQxUserLexicon* lexicon, CQxLogLanguageModel* model, std::string* error) {
  count = std::min(count, kQxMaxUserWords);
  const std::vector<QxChosenWord> chosen = QxChooseEnglishWords(dictionary, source, count);
  if (chosen.empty()) {
    *error = "the model has no word of the dictionary";
    return false;
  }

  // Model id -> system id (0 for words left out).
  std::vector<uint16_t> system_id(source.words.size(), 0);
  for (size_t i = 0; i < chosen.size(); ++i) system_id[chosen[i].model_id] = static_cast<uint16_t>(kQxFirstWordID + i);
  for (uint32_t id = 0; id < source.words.size(); ++id) {
    if (source.words[id] == kSentenceBegin) system_id[id] = ARTIFICIALBEGIN_ID;
    if (source.words[id] == kSentenceEnd) system_id[id] = SILENCE_ID;
  }

  for (size_t i = 0; i < chosen.size(); ++i) {
    CQxPhonemeSequenceList variants;
    for (const std::string& codes : chosen[i].entry->strings) {
      if (variants.Length() == kQxMaxVariants) break;
      variants.AppendCopy(CQxPhonemeSequence(reinterpret_cast<const signed char*>(codes.data()), codes.size()));
    }
    const uint16_t id = static_cast<uint16_t>(kQxFirstWordID + i);
    const int32_t code = lexicon->AddEntryWithID(id, chosen[i].entry->spelling.c_str(), variants, 0);
    if (code != LEX_OK) {
      *error = "the lexicon refused \"" + chosen[i].entry->spelling + "\" (" + std::to_string(code) + ")";
      return false;
    }
  }

  // Bigrams between kept words, grouped by history, the most probable first within the cap.
  std::vector<std::vector<CQxBigram>> by_history(kQxFirstWordID + chosen.size());
  for (const QxTrieBigram& bigram : source.bigrams) {
    const uint16_t h = system_id[bigram.history], w = system_id[bigram.word];
    if (h == NO_ID || w == NO_ID || w == ARTIFICIALBEGIN_ID) continue;
    by_history[h].emplace_back(h, w, QxEnglishPenalty(bigram.log10_probability, 1));
  }

  // The sentence begin is never predicted; it takes the largest penalty of a kept word, so that it is
  // a history without raising the model's maximal penalty.
  uint16_t begin_penalty = 1;
  for (const QxChosenWord& word : chosen) {
    begin_penalty = std::max(begin_penalty, QxEnglishPenalty(source.unigrams[word.model_id].log10_probability, 1));
  }
  CQxInitialConcentrator built;
  uint32_t bigram_count = 0;
  for (uint32_t model_id = 0; model_id < source.words.size(); ++model_id) {
    const uint16_t id = system_id[model_id];
    if (id == NO_ID) continue;
    const QxTrieUnigram& u = source.unigrams[model_id];
    const uint16_t penalty = id == ARTIFICIALBEGIN_ID ? begin_penalty : QxEnglishPenalty(u.log10_probability, 1);
    CQxUnigram unigram(id, CQxUnigramValue(penalty, 0, QxEnglishPenalty(u.log10_backoff, 0)));
    built.Container().AddNgram(unigram);
  }
  for (std::vector<CQxBigram>& bigrams : by_history) {
    if (bigrams.size() > kMaxBigramsPerHistory) {
      std::nth_element(bigrams.begin(), bigrams.begin() + kMaxBigramsPerHistory, bigrams.end(),
                       [](const CQxBigram& a, const CQxBigram& b) { return a.Count() < b.Count(); });
      bigrams.resize(kMaxBigramsPerHistory);
    }
    std::sort(bigrams.begin(), bigrams.end(),
              [](const CQxBigram& a, const CQxBigram& b) { return a.EntryID2() < b.EntryID2(); });
    for (CQxBigram& bigram : bigrams) {
      if (long code = built.Container().AddNgram(bigram, 1); code != 0) {
        *error = "the model refused a bigram (" + std::to_string(code) + ")";
        return false;
      }
    }
    bigram_count += static_cast<uint32_t>(bigrams.size());
  }
  const uint16_t largest = static_cast<uint16_t>(kQxFirstWordID + chosen.size() - 1);
  built.Summary().SetLmSize(largest);
  built.Summary().SetNumberUnigrams(static_cast<uint32_t>(chosen.size()));
  built.Summary().SetNumberBigrams(bigram_count);
  *model = built;
  return true;
}
