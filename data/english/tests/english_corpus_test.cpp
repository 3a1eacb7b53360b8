// Sentence sampling and the symbol inventory on small hand-made models and pronunciations.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "data/english/english_inventory.h"
#include "data/english/sentence_sampler.h"
#include "platform/lautmark/english_phonemes.h"

namespace {

// <s>, </s>, "a", "b", "c": "a" always follows <s>, "b" and "c" follow "a" evenly, then the end.
QxTrieLanguageModel SmallModel() {
  QxTrieLanguageModel model;
  model.words = {"<s>", "</s>", "a", "b", "c"};
  model.unigrams.assign(5, QxTrieUnigram{-0.69897, 0});  // 0.2 each
  model.bigrams = {{0, 2, 0.0}, {2, 3, -0.30103}, {2, 4, -0.30103}, {3, 1, -0.30103}, {4, 1, -0.30103},
                   {3, 2, -0.30103}, {4, 2, -0.30103}};
  return model;
}

std::vector<std::string> Words(const std::string& sentence) {
  std::istringstream in(sentence);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(SentenceSampler, DrawsUniqueSentencesOfAllowedWordsWithinTheLengths) {
  const QxTrieLanguageModel model = SmallModel();
  CQxSentenceSampler sampler(model, {false, false, true, true, true}, 7);
  std::set<std::string> seen;
  for (int i = 0; i < 10; ++i) {  // 14 sentences exist
    const std::string sentence = sampler.Next(2, 6);
    ASSERT_FALSE(sentence.empty()) << i;
    EXPECT_TRUE(seen.insert(sentence).second) << sentence;
    const std::vector<std::string> words = Words(sentence);
    EXPECT_GE(words.size(), 2u);
    EXPECT_LE(words.size(), 6u);
    EXPECT_EQ(words[0], "a") << sentence;
  }
  // The same seed gives the same sentences.
  CQxSentenceSampler again(model, {false, false, true, true, true}, 7), other(model, {false, false, true, true, true}, 7);
  EXPECT_EQ(again.Next(2, 6), other.Next(2, 6));
}

TEST(SentenceSampler, EndsWhenNoSentenceIsLeft) {
  const QxTrieLanguageModel model = SmallModel();
  // Without "c" only "a b", "a b a b", ... remain; two words at most leaves one sentence.
  CQxSentenceSampler sampler(model, {false, false, true, true, false}, 1);
  EXPECT_EQ(sampler.Next(1, 2), "a b");
  EXPECT_EQ(sampler.Next(1, 2), "");
  // A model without sentence marks gives nothing.
  QxTrieLanguageModel bare = model;
  bare.words[0] = "x";
  CQxSentenceSampler none(bare, {true, true, true, true, true}, 1);
  EXPECT_EQ(none.Next(1, 5), "");
}

CQxPhonemeSequence Word(std::initializer_list<const char*> phones) {
  std::vector<signed char> codes;
  for (const char* p : phones) codes.push_back(QxEnglishPhonemeCode(p));
  return CQxPhonemeSequence(codes.data(), static_cast<unsigned long>(codes.size()));
}

TEST(EnglishInventory, KeepsFrequentWordInternalTriphonesUpToTheLimit) {
  const CQxPhonemeSequence cat = Word({"K", "AE", "T"}), at = Word({"AE", "T"});
  // "cat" three times, "at" once: K AE T's three symbols occur 3 times, "at"'s two once.
  const std::vector<std::vector<CQxPhonemeSequence>> sentences = {{cat, at}, {cat}, {cat}};
  const CQxRecSymInventory symbols = QxEnglishSymbolInventory(sentences, 1000, 2);
  EXPECT_EQ(symbols.NumberOfMonophones(), 40u);
  ASSERT_EQ(symbols.GetNumOfRecSyms(), 43u);
  const signed char k = QxEnglishPhonemeCode("K"), ae = QxEnglishPhonemeCode("AE"), t = QxEnglishPhonemeCode("T");
  std::set<std::tuple<int, int, int>> triphones;
  for (unsigned long i = 40; i < 43; ++i) {
    const CQxRecognitionSymbol& s = symbols.GetSymbol(i);
    triphones.insert({s.GetPhoneme(), s.GetLeftContext(), s.GetRightContext()});
  }
  const std::set<std::tuple<int, int, int>> expected = {{k, -1, ae}, {ae, k, t}, {t, ae, -1}};
  EXPECT_EQ(triphones, expected);
  EXPECT_EQ(QxEnglishSymbolInventory(sentences, 41, 1).GetNumOfRecSyms(), 41u);

  // A sentence's block says silence, the words' symbols (triphones where there are), silence.
  CQxSymSequenceList list;
  ASSERT_TRUE(QxSentenceSymbols(symbols, {cat, at}, &list));
  ASSERT_EQ(list.Length(), 1u);
  const CQxSymSequence& sequence = list[0];
  ASSERT_EQ(sequence.Length(), 7u);
  EXPECT_EQ(sequence[0], symbols.GetSilenceSymbol());
  EXPECT_EQ(sequence[6], symbols.GetSilenceSymbol());
  EXPECT_GE(sequence[1], 40u);  // K in "cat"
  EXPECT_LT(sequence[4], 40u);  // AE in "at": no triphone, the monophone
}

}  // namespace
