/*
 * Builds the starting lexicon and bigram model for English from a dictionary, a trie model and
 * text with its punctuation spoken out. Words are chosen first, and their rank fixes their ids;
 * the marks take the ids right after them. Both go into the lexicon, and every later table is
 * indexed by these ids. Bigrams gather per history from four sources in a set order: the trie
 * model, the counted pairs, the sentence begin's successors and the command phrases. Only then are
 * unigrams and bigrams written to a fresh model, which replaces the caller's at the very end.
 */
#include "data/english/english_context.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <unordered_map>

#include "data/english/english_punctuation.h"

#include "recognition/lexica/lexicon_ids.h"
#include "recognition/models/initial_concentrator.h"

namespace {

constexpr const char* kSentenceBegin = "<s>";
constexpr const char* kSentenceEnd = "</s>";
constexpr uint32_t kMaxBigramsPerHistory = 65535;
// Counts below which a word's own bigrams to the marks are not trusted, and the absolute discount.
constexpr uint32_t kMinHistoryCount = 3;
// Taken off each pair's count before dividing: a pair seen 2 times after a history seen 10 times
// gets (2 - 0.5) / 10 = 0.15, penalty 228. What is taken off funds the mark's back-off weight
// further down.
constexpr double kDiscount = 0.5;
// The end of the utterance after a mark that ends a sentence.
constexpr double kEndAfterSentence = 0.3;

// The pronunciations of a spoken form: each word's pronunciations joined in every combination, at most
// `room`. False when a word is not in the dictionary.
bool SpokenVariants(const std::unordered_map<std::string, const CQxBldWord*>& entries, const std::string& form,
                    size_t room, std::vector<std::string>* variants) {
  // Starts with one empty head, so the first word's pronunciations are joined to nothing. Two
  // words with 2 and 3 pronunciations give 6 strings; when `room` cuts the list, combinations with
  // the earlier heads stay.
  std::vector<std::string> joined = {""};
  std::istringstream words(form);
  for (std::string word; words >> word;) {
    auto found = entries.find(word);
    if (found == entries.end()) return false;
    std::vector<std::string> longer;
    for (const std::string& head : joined)
      for (const std::string& tail : found->second->strings)
        if (longer.size() < room) longer.push_back(head + tail);
    joined.swap(longer);
  }
  // Callers pass the same list for several spoken forms of a mark, so `room` limits all of them
  // together and equal pronunciations are kept once.
  for (std::string& v : joined)
    if (variants->size() < room && std::find(variants->begin(), variants->end(), v) == variants->end())
      variants->push_back(std::move(v));
  return true;
}

double Log10(double p) { return std::log10(p); }

}  // namespace

// A probability of 0.1 (logarithm -1) gives 276. The negated comparison also sends NaN to
// `lowest`, together with the negative penalties of weights above 1; a logarithm of minus infinity
// ends at 65535. Both bounds are tested before the cast, so the rounded value fits 16 bits.
uint16_t QxEnglishPenalty(double log10_probability, uint16_t lowest) {
  const double penalty = -kQxPenaltyScale * std::log(10.0) * log10_probability;
  if (!(penalty > lowest)) return lowest;
  return penalty >= 65535.0 ? 65535 : static_cast<uint16_t>(std::lround(penalty));
}

// Goes through the model's words in id order and keeps those the dictionary spells identically.
// The result points into `dictionary`, which must outlive it and must not be resized meanwhile.
std::vector<QxChosenWord> QxChooseEnglishWords(const std::vector<CQxBldWord>& dictionary,
                                               const QxTrieLanguageModel& model, uint32_t count) {
  std::unordered_map<std::string, const CQxBldWord*> entries;
  // emplace keeps the first entry when a spelling occurs twice.
  for (const CQxBldWord& word : dictionary) entries.emplace(word.spelling, &word);
  std::vector<QxChosenWord> chosen;
  for (uint32_t id = 0; id < model.words.size(); ++id) {
    auto found = entries.find(model.words[id]);
    if (found != entries.end()) chosen.push_back({id, found->second});
  }
  // The candidates arrive by ascending model id, so a stable sort leaves equal probabilities in
  // that order and the system ids come out the same on each run.
  std::stable_sort(chosen.begin(), chosen.end(), [&](const QxChosenWord& a, const QxChosenWord& b) {
    return model.unigrams[a.model_id].log10_probability > model.unigrams[b.model_id].log10_probability;
  });
  if (chosen.size() > count) chosen.resize(count);
  return chosen;
}

// On failure *model is unchanged, but the lexicon may already hold the entries added before the
// refused one.
bool QxBuildEnglishContext(const std::vector<CQxBldWord>& dictionary, const QxTrieLanguageModel& source,
                           uint32_t count, const QxEnglishSpokenText& spoken, CQxUserLexicon* lexicon,
                           CQxLogLanguageModel* model, std::string* error) {
  const std::vector<QxEnglishPunctuation>& marks = QxEnglishPunctuationWords();
  // Leaves ids free for the marks, which are added after the words.
  count = std::min(count, kQxMaxUserWords - static_cast<uint32_t>(marks.size()));
  const std::vector<QxChosenWord> chosen = QxChooseEnglishWords(dictionary, source, count);
  if (chosen.empty()) {
    *error = "the model has no word of the dictionary";
    return false;
  }

  // Model id -> system id (0 for words left out).
  std::vector<uint16_t> system_id(source.words.size(), 0);
  for (size_t i = 0; i < chosen.size(); ++i) system_id[chosen[i].model_id] = static_cast<uint16_t>(kQxFirstWordID + i);
  // Runs after the chosen words are numbered, so the two sentence marks get their fixed ids
  // whatever was assigned before.
  for (uint32_t id = 0; id < source.words.size(); ++id) {
    if (source.words[id] == kSentenceBegin) system_id[id] = ARTIFICIALBEGIN_ID;
    if (source.words[id] == kSentenceEnd) system_id[id] = SILENCE_ID;
  }

  for (size_t i = 0; i < chosen.size(); ++i) {
    CQxPhonemeSequenceList variants;
    for (const std::string& codes : chosen[i].entry->strings) {
      // A word with more pronunciations than the lexicon takes keeps the first ones.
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

  // The marks after the words, with their spoken forms' pronunciations and their format flags.
  const uint16_t first_mark = static_cast<uint16_t>(kQxFirstWordID + chosen.size());
  // One past the last mark, and the size of the tables indexed by id. With 60000 words from id
  // 272, the first mark is 60272 and, with 12 marks, id_end is 60284.
  const uint16_t id_end = static_cast<uint16_t>(first_mark + marks.size());
  std::unordered_map<std::string, const CQxBldWord*> entries;
  // Looks in the whole dictionary, not just the chosen words: a spoken form such as "semi colon"
  // must be pronounceable even if its words were too rare to be chosen.
  for (const CQxBldWord& word : dictionary) entries.emplace(word.spelling, &word);
  for (size_t j = 0; j < marks.size(); ++j) {
    std::vector<std::string> codes;
    for (const char* form : marks[j].spoken) {
      if (!SpokenVariants(entries, form, kQxMaxVariants, &codes)) {
        *error = std::string("the dictionary lacks a word of \"") + form + "\"";
        return false;
      }
    }
    CQxPhonemeSequenceList variants;
    for (const std::string& c : codes)
      variants.AppendCopy(CQxPhonemeSequence(reinterpret_cast<const signed char*>(c.data()), c.size()));
    const uint16_t id = static_cast<uint16_t>(first_mark + j);
    if (lexicon->AddEntryWithID(id, marks[j].written, variants, 0) != LEX_OK) {
      *error = std::string("the lexicon refused the mark of \"") + marks[j].spoken[0] + "\"";
      return false;
    }
    lexicon->SetFlags(id, marks[j].flags);
  }
  auto is_mark = [&](uint16_t id) { return id >= first_mark && id < id_end; };
  // is_mark must be tested first, because a word's id would give an index outside `marks`.
  auto ends_sentence = [&](uint16_t id) { return is_mark(id) && marks[id - first_mark].ends_sentence; };

  // The spoken text's counts: every token, and the pairs that hold a mark.
  std::unordered_map<std::string, uint16_t> token_id;
  for (size_t i = 0; i < chosen.size(); ++i) token_id.emplace(chosen[i].entry->spelling, kQxFirstWordID + i);
  for (size_t j = 0; j < marks.size(); ++j) token_id.emplace(marks[j].written, first_mark + j);
  std::vector<uint32_t> seen(id_end, 0);
  std::map<std::pair<uint16_t, uint16_t>, uint32_t> pairs;
  uint64_t tokens = 0;
  for (const std::vector<std::string>& run : spoken.runs) {
    // Starts anew for each run, so no pair joins the end of one run to the start of the next.
    uint16_t previous = NO_ID;
    for (const std::string& token : run) {
      auto found = token_id.find(token);
      const uint16_t id = found == token_id.end() ? NO_ID : found->second;
      if (id != NO_ID) {
        ++seen[id];
        ++tokens;
        // Pairs of two plain words are left out, since their bigrams come from the trie model.
        if (previous != NO_ID && (is_mark(previous) || is_mark(id))) ++pairs[{previous, id}];
      }
      // An unknown token stores NO_ID here, so its two neighbours are not counted as a pair.
      previous = id;
    }
  }

  // Bigrams between kept words, grouped by history, the most probable first within the cap.
  std::vector<std::vector<CQxBigram>> by_history(id_end);
  for (const QxTrieBigram& bigram : source.bigrams) {
    const uint16_t h = system_id[bigram.history], w = system_id[bigram.word];
    // Drops bigrams with a left-out word on either side. The sentence begin may be a history but
    // is never a predicted word.
    if (h == NO_ID || w == NO_ID || w == ARTIFICIALBEGIN_ID) continue;
    by_history[h].emplace_back(h, w, QxEnglishPenalty(bigram.log10_probability, 1));
  }

  // The marks' bigrams: after a word seen often enough, and after a mark; a mark that ends a sentence
  // predicts the sentence begin's words and the end of the utterance.
  auto add = [&](uint16_t h, uint16_t w, double p) {
    by_history[h].emplace_back(h, w, QxEnglishPenalty(Log10(std::min(p, 1.0)), 1));
  };
  // Distinct successors given to each history from the counted pairs; the marks' back-off weights
  // are computed from it.
  std::vector<uint32_t> successors(id_end, 0);
  for (const auto& [pair, n] : pairs) {
    const auto [h, w] = pair;
    // The minimum count holds for word histories only; a mark's pairs are used however rare the
    // mark is.
    if (n <= kDiscount || (!is_mark(h) && seen[h] < kMinHistoryCount)) continue;
    if (ends_sentence(h) && !is_mark(w)) continue;  // the sentence begin's words follow
    add(h, w, (n - kDiscount) / seen[h]);
    ++successors[h];
  }
  // Needs the trie bigrams of the sentence begin to be in place already. The silence is skipped in
  // the copy because it is added with its own probability, so it appears once per mark. The copied
  // words are never marks, so they cannot collide with the mark pairs added above.
  for (uint16_t h = first_mark; h < id_end; ++h) {
    if (!ends_sentence(h)) continue;
    for (const CQxBigram& b : by_history[ARTIFICIALBEGIN_ID])
      if (b.EntryID2() != SILENCE_ID) by_history[h].emplace_back(h, b.EntryID2(), b.Count());
    add(h, SILENCE_ID, kEndAfterSentence);
  }

  // Command phrases: each of their bigrams at least kQxCommandPhraseProbability.
  const uint16_t phrase_penalty = QxEnglishPenalty(Log10(kQxCommandPhraseProbability), 1);
  for (const std::vector<std::string>& phrase : spoken.phrases) {
    for (size_t i = 0; i + 1 < phrase.size(); ++i) {
      auto h = token_id.find(phrase[i]), w = token_id.find(phrase[i + 1]);
      // A phrase word that was not chosen has no id; the pairs around it are skipped and the rest
      // of the phrase still counts.
      if (h == token_id.end() || w == token_id.end()) continue;
      std::vector<CQxBigram>& bigrams = by_history[h->second];
      auto at = std::find_if(bigrams.begin(), bigrams.end(),
                             [&](const CQxBigram& b) { return b.EntryID2() == w->second; });
      if (at == bigrams.end()) bigrams.emplace_back(h->second, w->second, phrase_penalty);
      else at->SetCount(std::min<uint32_t>(at->Count(), phrase_penalty));
    }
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
  // A mark's unigram is its share of the text's tokens; its back-off weight what its bigrams leave (the
  // sentence begin's after a mark that ends a sentence).
  uint32_t begin_model_id = 0;
  for (uint32_t model_id = 0; model_id < source.words.size(); ++model_id)
    if (system_id[model_id] == ARTIFICIALBEGIN_ID) begin_model_id = model_id;
  for (uint16_t id = first_mark; id < id_end; ++id) {
    // A mark the text never shows counts as half a token, since a zero share would have no finite
    // logarithm: in 1000 tokens that is 0.0005, penalty 912. Without any text each mark gets 1e-4.
    const double share = tokens == 0 ? 1e-4 : std::max<double>(seen[id], kDiscount) / static_cast<double>(tokens);
    double backoff = 0;
    if (ends_sentence(id)) backoff = source.unigrams[begin_model_id].log10_backoff;
    else if (seen[id] > 0 && successors[id] > 0) backoff = Log10(std::min(1.0, kDiscount * successors[id] / seen[id]));
    CQxUnigram unigram(id, CQxUnigramValue(QxEnglishPenalty(Log10(share), 1), 0, QxEnglishPenalty(backoff, 0)));
    built.Container().AddNgram(unigram);
  }
  for (std::vector<CQxBigram>& bigrams : by_history) {
    if (bigrams.size() > kMaxBigramsPerHistory) {
      // Count() holds the penalty here, so the smallest values, the most probable bigrams, move to
      // the front and survive the resize.
      std::nth_element(bigrams.begin(), bigrams.begin() + kMaxBigramsPerHistory, bigrams.end(),
                       [](const CQxBigram& a, const CQxBigram& b) { return a.Count() < b.Count(); });
      bigrams.resize(kMaxBigramsPerHistory);
    }
    // nth_element leaves no useful order, so this comes after the cut; bigrams are then added by
    // ascending history and, within it, by ascending second word.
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
  // The highest id in use, not the number of words, as ids do not start at 1.
  built.Summary().SetLmSize(id_end - 1);
  // Counts words and marks; the unigrams of the sentence begin and the silence are not included.
  built.Summary().SetNumberUnigrams(static_cast<uint32_t>(chosen.size() + marks.size()));
  built.Summary().SetNumberBigrams(bigram_count);
  *model = built;
  return true;
}
