/*
 * Builds small phoneme inventories and symbol lists, lets the phoneme language model generate its
 * words and bigrams from them, and checks which word may follow which. Symbols refer to phonemes
 * by their 1-based code, so the order of the names fixes the numbers used in each test. GenerateLM
 * has to succeed before entry ids and counts are looked up. The last test checks the succession
 * rules on single records, without a model.
 */
#include "recognition/models/phoneme_language_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "recognition/lexica/grapheme.h"

namespace {

// Phoneme codes 1..n named by the list ("si" first: code 1 is silence).
CQxPhonemeInventory Phonemes(const std::vector<const char*>& names) {
  return CQxPhonemeInventory(names.data(), static_cast<unsigned long>(names.size()));
}

// A phoneme code p0 with its left context p1 and right context p2. Zero contexts make a
// context-free symbol, which the model stores as the uniform triple of its phoneme: {2, 0, 0} with
// code 2 named "a" is found under "aaa".
struct Symbol {
  signed char p0, p1, p2;
};

CQxRecSymInventory Symbols(std::initializer_list<Symbol> symbols) {
  CQxRecSymInventory inventory;
  for (const Symbol& s : symbols) inventory.AppendSymbol(s.p0, s.p1, s.p2);
  return inventory;
}

// Looks a word up by the names of p0, p1 and p2 joined in that order, so {2, 3, 4} over x, a, b is
// "xab": x between a left a and a right b. The tests take id 0 as "no such word".
uint16_t IdOf(const CQxPhonemeLanguageModel& m, const char* spelling) {
  return m.GetUserLexicon().GetCtxEntryID(CQxGrapheme(spelling));
}

}  // namespace

TEST(PhonemeLanguageModelTest, ContextFreeSymbolsFollowEachOther) {
  CQxPhonemeInventory phonemes = Phonemes({"si", "a", "b"});
  CQxRecSymInventory symbols = Symbols({{2, 0, 0}, {3, 0, 0}, {1, 0, 0}});
  CQxPhonemeLanguageModel m(phonemes, symbols);
  ASSERT_EQ(m.GenerateLM(), 1u);
  const uint16_t a = IdOf(m, "aaa"), b = IdOf(m, "bbb"), si = IdOf(m, "sisisi");
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(m.GetSilenceWord(), si);
  for (uint16_t x : {a, b, si}) {
    for (uint16_t y : {a, b, si}) EXPECT_EQ(m.GetNgram(x, y).Count(), 1u) << x << "," << y;
  }
  const uint16_t begin = m.GetUserLexicon().GetArtificialBegin();
  EXPECT_EQ(m.GetNgram(begin, si).Count(), 1u);
  // Three words that may all follow each other give 3 x 3 = 9 bigrams; the artificial begin
  // followed by silence is the tenth.
  EXPECT_EQ(m.GetSummary()->GetNumberBigrams(), 10u);
  EXPECT_EQ(m.GetSummary()->GetNumberUnigrams(), 4u);
}

TEST(PhonemeLanguageModelTest, ContextsMustFit) {
  // si=1 x=2 a=3 b=4 c=5
  CQxPhonemeInventory phonemes = Phonemes({"si", "x", "a", "b", "c"});
  CQxRecSymInventory symbols = Symbols({{2, 3, 4}, {4, 2, 5}, {4, 3, 5}, {3, 2, 1}, {3, 0, 0}, {1, 0, 0}});
  CQxPhonemeLanguageModel m(phonemes, symbols);
  ASSERT_EQ(m.GenerateLM(), 1u);
  const uint16_t xab = IdOf(m, "xab"), bxc = IdOf(m, "bxc"), bac = IdOf(m, "bac"), axsi = IdOf(m, "axsi");
  EXPECT_EQ(m.GetNgram(xab, bxc).Count(), 1u) << "x's right context b is the next symbol's phoneme";
  // bac is the b that xab expects on its right, but its own left context is a and not x. Both
  // sides have to agree.
  EXPECT_EQ(m.GetNgram(xab, bac).Count(), 0u);
  // A right context of silence acts as a word break: every uniform word may follow.
  EXPECT_EQ(m.GetNgram(axsi, IdOf(m, "aaa")).Count(), 1u);
  EXPECT_EQ(m.GetNgram(axsi, IdOf(m, "sisisi")).Count(), 1u);
}

TEST(PhonemeLanguageModelTest, WordBreakAndSilenceContextsShareOneWord) {
  // si=1 a=2 b=3; each phoneme with silence and with a word break on either side.
  const signed char wb = CQxPhonemeInventory::WordBreak();
  CQxPhonemeInventory phonemes = Phonemes({"si", "a", "b"});
  CQxRecSymInventory symbols = Symbols({{1, 0, 0},
                                        {2, 0, 0},
                                        {3, 0, 0},
                                        {2, 1, 3},
                                        {2, wb, 3},
                                        {3, 2, 1},
                                        {3, 2, wb},
                                        {2, wb, wb},
                                        {2, 1, 1},
                                        {3, 2, 2}});
  CQxPhonemeLanguageModel m(phonemes, symbols);
  ASSERT_EQ(m.GenerateLM(), 1u);
  // A word break in a context is spelled with the name of silence, so {2, 1, 3} and {2, wb, 3}
  // both become "asib". In the same way "basi" and "asisi" each stand for two symbols, which folds
  // the ten symbols into seven words.
  const uint16_t sib = IdOf(m, "asib"), basi = IdOf(m, "basi"), sisi = IdOf(m, "asisi"), bb = IdOf(m, "baa");
  for (uint16_t id : {sib, basi, sisi, bb}) EXPECT_NE(id, 0);
  EXPECT_EQ(m.GetSummary()->GetNumberUnigrams(), 8u) << "seven words and the artificial begin";
  // Silence in a context acts as a word break: the word may follow any uniform word and precede any.
  EXPECT_EQ(m.GetNgram(IdOf(m, "bbb"), sib).Count(), 1u);
  EXPECT_EQ(m.GetNgram(basi, IdOf(m, "aaa")).Count(), 1u);
  EXPECT_EQ(m.GetNgram(sisi, IdOf(m, "sisisi")).Count(), 1u);
  EXPECT_EQ(m.GetNgram(sib, bb).Count(), 1u) << "b after a is what follows a in its context";
  // sib expects a b on its right, while sisi is another a; its open left context does not help,
  // because sib is not uniform.
  EXPECT_EQ(m.GetNgram(sib, sisi).Count(), 0u);
}

TEST(PhonemeLanguageModelTest, SpellingsThatCoincideAreRefused) {
  // (a, b, ab) and (ab, a, b) both spell "abab".
  CQxPhonemeInventory phonemes = Phonemes({"si", "a", "b", "ab"});
  CQxRecSymInventory symbols = Symbols({{2, 3, 4}, {4, 2, 3}});
  CQxPhonemeLanguageModel m(phonemes, symbols);
  // Words are found by spelling alone, so two different triples with one spelling could not be
  // told apart. GenerateLM reports this with 0, where the other tests get 1.
  EXPECT_EQ(m.GenerateLM(), 0u);
}

TEST(PhonemeLanguageModelTest, RecordRules) {
  using R = CQxPhonemeLanguageModel::CIdAndPhonemeSeq;
  const signed char wb = -1;
  // The fields are the id, then p0, p1 and p2. The first record is uniform in phoneme 5; the
  // second is phoneme 7 between 8 on the left and 9 on the right.
  R uniform{1, 5, 5, 5}, u{2, 7, 8, 9};
  EXPECT_TRUE(uniform.MayBeFollowedBy(R{3, 6, 6, 6}, wb)) << "uniform after uniform";
  EXPECT_TRUE(uniform.MayBeFollowedBy(R{3, 6, 5, 2}, wb)) << "left context is the uniform phoneme";
  EXPECT_TRUE(u.MayBeFollowedBy(R{3, 9, 9, 9}, wb)) << "uniform phoneme is the right context";
  // Phoneme 8 is the left context of u, and only the right context decides what may follow.
  EXPECT_FALSE(u.MayBeFollowedBy(R{3, 8, 8, 8}, wb));
  EXPECT_TRUE(uniform.MayBeFollowedBy(R{3, 6, wb, 2}, wb)) << "left word break after a uniform word";
  R silent{4, 7, 1, 1};
  // Both contexts hold code 1, the silence code passed in, and turn into the word break -1; p0 is
  // not a context and keeps its value.
  silent.MapSilence(1, wb);
  EXPECT_EQ(silent.p1, wb);
  EXPECT_EQ(silent.p2, wb);
  R all_silence{5, 1, 1, 1};
  all_silence.MapSilence(1, wb);
  EXPECT_EQ(all_silence.p0, 1) << "a uniform record stays";
}
