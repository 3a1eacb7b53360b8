// Phonetic trees built from lexica: the recogniser iterator's pairs, the builder against direct
// insertion, added words, renewed penalties and pronunciations that a tree cannot hold.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "recognition/lexica/lexicon_interface.h"
#include "recognition/core/phonetic_tree_builder.h"
#include "recognition/core/recogniser_iterator.h"
#include "recognition/core/tests/phonetic_tree_checks.h"
#include "recognition/core/testing/synthetic_models.h"

namespace {

// Unigram penalties from a table, through the interface's overridable look-up.
class UnigramTable : public CQxLanguageModelInterface {
 public:
  // A word without an entry gets 999, which none of the tables use, so a wrong id shows up as a
  // wrong penalty instead of stopping the test.
  uint16_t GetUnigramPenalty(uint16_t w) override {
    auto it = penalties.find(w);
    return it == penalties.end() ? 999 : it->second;
  }
  std::map<uint16_t, uint16_t> penalties;
};

using Phonemes = std::vector<signed char>;

// The position of a pronunciation in variants is its variant id, and all variants of a word share
// the one penalty. The user table yields eight pairs, five single pronunciations and three for
// "cab"; the short-term table yields three.
struct LexWord {
  const char* spelling;
  std::vector<Phonemes> variants;
  uint16_t penalty;
};

// Each in spelling order, the order in which the iterator walks a lexicon. Phoneme codes 2-5 of
// the synthetic inventory (1 is silence).
const LexWord kUserWords[] = {
    {"a", {{2}}, 300},
    {"ab", {{2, 3}}, 120},
    {"bad", {{3, 2, 5}}, 200},
    {"be", {{3}}, 90},
    {"bee", {{3}}, 250},  // a homophone of "be"
    {"cab", {{4, 2, 3}, {4, 2, 3, 3}, {4, 5}}, 160},
};
const LexWord kShortTermWords[] = {
    {"cad", {{4, 2, 5}}, 140},
    {"dab", {{5, 2, 3}, {5, 3}}, 60},
};

CQxPhonemeSequenceList ListOf(const std::vector<Phonemes>& variants) {
  CQxPhonemeSequenceList list;
  for (const Phonemes& p : variants) list.AppendCopy(CQxPhonemeSequence(p.data(), static_cast<unsigned long>(p.size())));
  return list;
}

Phonemes PhonemesOf(const CQxPhonemeSequence& seq) {
  Phonemes p;
  for (unsigned long i = 0; i < seq.Length(); ++i) p.push_back(seq.Get(i));
  return p;
}

// (word id, variant, phonemes, unigram penalty)
using Pair = std::tuple<uint16_t, uint16_t, Phonemes, uint16_t>;

class TreeBuilderTest : public ::testing::Test {
 protected:
  TreeBuilderTest() : models(QxSyntheticModels::Make(5)) {
    // The short-term lexicon is attached while still empty; words added to it afterwards are seen
    // through the interface all the same.
    lexicon.AttachSTLexicon(&short_term);
    for (const LexWord& w : kUserWords) AddUserWord(w);
    for (const LexWord& w : kShortTermWords) AddShortTermWord(w);
  }

  uint16_t AddUserWord(const LexWord& w) {
    uint16_t id = 0;
    EXPECT_EQ(user.AddEntry(id, w.spelling, ListOf(w.variants), 0), LEX_OK) << w.spelling;
    // AddEntry hands the new id back through its first argument, so the penalty can only be filed
    // after the call. Later tests rely on lexicon and penalty table growing together.
    language_model.penalties[id] = w.penalty;
    return id;
  }
  uint16_t AddShortTermWord(const LexWord& w) {
    uint16_t id = 0;
    EXPECT_EQ(short_term.AddEntry(id, w.spelling, ListOf(w.variants)), LEX_OK) << w.spelling;
    language_model.penalties[id] = w.penalty;
    return id;
  }

  // Every variant of the tables' words, user words first, as the iterator must give them.
  std::vector<Pair> ExpectedPairs() const {
    std::vector<Pair> pairs;
    auto add = [&](const LexWord& w) {
      // Ids are the lexicon's choice, so they are looked up by spelling. The penalty is read with
      // at(), which throws for a word that was never filed instead of inserting a zero.
      const uint16_t id = lexicon.GetCtxEntryID(w.spelling);
      for (uint16_t v = 0; v < w.variants.size(); ++v) pairs.emplace_back(id, v, w.variants[v], language_model.penalties.at(id));
    };
    for (const LexWord& w : kUserWords) add(w);
    for (const LexWord& w : kShortTermWords) add(w);
    return pairs;
  }

  std::vector<unsigned long> SymbolsOf(const Phonemes& p) const {
    CQxSymbolList symbols;
    // The conversion is expected to succeed, so this helper suits only phonemes that have a
    // symbol; the unmapped code 9 must not pass through it.
    EXPECT_EQ(models.symbols->PhonSequ2SymSequ(CQxPhonemeSequence(p.data(), static_cast<unsigned long>(p.size())), symbols), 1u);
    return SymbolValues(symbols);
  }

  // The oracle: silence, then every pair added one by one, numbered and smeared.
  void BuildDirectly(CQxPhoneticTree* tree, const std::vector<Pair>& pairs) const {
    tree->Clear();
    tree->SetNoWordID(NO_ID);
    // Silence goes in before the words because the dump lists children in order: added later, it
    // would not be the root's first child and the comparison with the builder would fail.
    // Numbering and smearing follow once the shape is complete.
    tree->AddSilence(SILENCE_ID, Symbols(SymbolsOf({1})));
    for (const auto& [id, variant, phonemes, penalty] : pairs) tree->AddWord(id, variant, Symbols(SymbolsOf(phonemes)), penalty);
    tree->SetNumbers();
    tree->Smear();
  }

  std::vector<TreeWord> TreeWords(const std::vector<Pair>& pairs) const {
    // Silence counts as a word with penalty 0, which makes 0 the smallest penalty and so the
    // lookahead expected at the root.
    std::vector<TreeWord> words{{SILENCE_ID, SymbolsOf({1}), 0}};
    for (const auto& [id, variant, phonemes, penalty] : pairs) words.push_back({id, SymbolsOf(phonemes), penalty});
    return words;
  }

  QxSyntheticModels models;
  CQxUserLexicon user;
  CQxShortTermLexicon short_term;
  CQxLexiconInterface lexicon{&user};
  UnigramTable language_model;
};

std::vector<Pair> Walk(CQxRecogniserIterator& it) {
  std::vector<Pair> pairs;
  // The iterator is taken by reference and left at its end, so a caller must Reset it before
  // walking it again.
  for (; !it.IsEndOfList(); ++it) {
    const CQxRecogniserData& d = it.GetValue();
    pairs.emplace_back(d.GetCtxEntryID(), d.GetVariantID(), PhonemesOf(d.GetPhonemeSequence()), d.GetUnigramPenalty());
  }
  return pairs;
}

TEST_F(TreeBuilderTest, IteratorGivesEveryVariantOfTheUserThenTheShortTermWords) {
  const std::vector<Pair> expected = ExpectedPairs();
  CQxRecogniserIterator it(lexicon, language_model);
  CQxRecogniserIterator copy = it;
  // The copy moves first, so the full walk of the original that follows also shows that advancing
  // a copy leaves its source in place.
  ++copy;
  EXPECT_EQ(Walk(it), expected);
  EXPECT_EQ(Walk(copy), std::vector<Pair>(expected.begin() + 1, expected.end())) << "a copy walks on its own";
  it.Reset();
  EXPECT_EQ(Walk(it), expected);

  const std::vector<Pair> user_only(expected.begin(), expected.begin() + 8);
  CQxLexiconInterface without_short_term(&user);
  CQxRecogniserIterator user_walk(without_short_term, language_model);
  EXPECT_EQ(Walk(user_walk), user_only);

  CQxUserLexicon empty;
  CQxShortTermLexicon empty_short_term;
  CQxLexiconInterface nothing(&empty);
  nothing.AttachSTLexicon(&empty_short_term);
  CQxRecogniserIterator none(nothing, language_model);
  // With both lexica empty the iterator must be at its end from the start, before any increment.
  EXPECT_EQ(none.IsEndOfList(), 1);

  // An empty user lexicon must not end the walk: the first pair has to come from the short-term
  // lexicon.
  CQxLexiconInterface short_term_only(&empty);
  short_term_only.AttachSTLexicon(&short_term);
  CQxRecogniserIterator short_walk(short_term_only, language_model);
  EXPECT_EQ(Walk(short_walk), std::vector<Pair>(expected.begin() + 8, expected.end()));
}

TEST_F(TreeBuilderTest, BuildGivesTheTreeOfDirectInsertion) {
  CQxPhoneticTree built;
  built.AddWord(7, 0, Symbols({3, 3}), 1);  // an earlier tree's word goes
  CQxPhoneticTreeBuilder builder(*models.symbols, lexicon, language_model);
  EXPECT_EQ(builder.Build(built), 1u);
  EXPECT_EQ(builder.GetSkippedPronunciations(), 0u);
  CQxPhoneticTree direct;
  BuildDirectly(&direct, ExpectedPairs());
  // The dump carries node numbers as well as shape, ids and penalties, so equality also fixes the
  // order of siblings. The path check after it does not depend on the direct tree, which was
  // smeared by the same code.
  EXPECT_EQ(Dump(built), Dump(direct));
  ExpectSmearedPaths(built, TreeWords(ExpectedPairs()));

  const TRE_NODE_t& root = built.GetRoot();
  EXPECT_EQ(built.GetNoWordID(), NO_ID);
  EXPECT_EQ(root.word_id, NO_ID);
  ASSERT_GT(root.child_count, 0u);
  EXPECT_EQ(root.children[0].word_id, SILENCE_ID) << "silence is the root's first child";
  EXPECT_EQ(root.children[0].symbol, models.symbols->GetSilenceSymbol());
  const TRE_NODE_t* be = built.GetWord(lexicon.GetCtxEntryID("be"), Symbols(SymbolsOf({3})));
  const TRE_NODE_t* bee = built.GetWord(lexicon.GetCtxEntryID("bee"), Symbols(SymbolsOf({3})));
  ASSERT_TRUE(be && bee);
  EXPECT_NE(be, bee);
  EXPECT_EQ(be->symbol, bee->symbol);
  EXPECT_EQ(bee->number, be->number + 1) << "homophones are neighbouring siblings";
  const uint16_t cab = lexicon.GetCtxEntryID("cab");
  for (uint16_t v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    // Index 5 is "cab" in the user table. Its three pronunciations end at different nodes, and
    // each end node must carry the variant's position in the list.
    const TRE_NODE_t* end = built.GetWord(cab, Symbols(SymbolsOf(kUserWords[5].variants[v])));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->variant_id, v);
  }

  CQxPhoneticTree again;
  CQxPhoneticTreeBuilder other(*models.symbols, lexicon, language_model);
  CQxUserLexicon empty;
  CQxLexiconInterface nothing(&empty);
  // This Build replaces the lexicon given to the constructor with an empty one. The shorter Build
  // below must go on using the empty one; falling back to the constructor's would give the root
  // more children than silence.
  EXPECT_EQ(other.Build(again, *models.symbols, nothing, language_model), 1u);
  EXPECT_EQ(again.GetRoot().child_count, 1u) << "silence alone";
  EXPECT_EQ(other.Build(again), 1u) << "the three given last stay";
  EXPECT_EQ(again.GetRoot().child_count, 1u);
}

TEST_F(TreeBuilderTest, AddingALexiconWordToABuiltTreeEqualsARebuild) {
  CQxPhoneticTreeBuilder builder(*models.symbols, lexicon, language_model);
  CQxPhoneticTree grown;
  ASSERT_EQ(builder.Build(grown), 1u);
  // Short-term words that sort after the others, so that a rebuild adds them last as well.
  const LexWord kAdded[] = {
      {"zab", {{2, 3, 4}, {5, 4}}, 30},  // below "ab", and a new branch
      {"zed", {{3}}, 400},               // a third homophone
      {"zoo", {{5, 2, 3, 3, 2}}, 10},    // below "dab"; the smallest penalty
  };
  for (const LexWord& w : kAdded) {
    SCOPED_TRACE(w.spelling);
    // The word enters the lexicon and the penalty table first, since the builder gets only its id.
    // The grown tree is kept across the loop, so an error in one insertion also shows in later
    // comparisons. The smallest penalty below symbol branch 5 falls from 60 to 30 with "zab" and
    // to 10 with "zoo", so increments already spread along existing paths have to be reworked.
    EXPECT_EQ(builder.AddWordAndSmear(grown, AddShortTermWord(w)), 1u);
    CQxPhoneticTree rebuilt;
    ASSERT_EQ(builder.Build(rebuilt), 1u);
    EXPECT_EQ(Dump(grown), Dump(rebuilt));
  }
  // An id unknown to the lexicon is reported by an exception, unlike a pronunciation that does not
  // fit, which gives a return value of 0.
  EXPECT_THROW(builder.AddWordAndSmear(grown, 60000), CQxWarningException);
}

TEST_F(TreeBuilderTest, UpdateUnigramsRenewsPenaltiesOrLeavesTheTreeAlone) {
  CQxPhoneticTreeBuilder builder(*models.symbols, lexicon, language_model);
  CQxPhoneticTree tree;
  ASSERT_EQ(builder.Build(tree), 1u);
  // The formula changes the ranking of words and not just their values: "bad" goes from 200 to 105
  // while "ab" goes from 120 to 365. Smearing therefore has to be redone from the new penalties.
  for (auto& [id, penalty] : language_model.penalties) penalty = static_cast<uint16_t>(penalty * 3 % 500 + 5);
  EXPECT_EQ(builder.UpdateUnigrams(tree), 1u);
  CQxPhoneticTree rebuilt;
  ASSERT_EQ(builder.Build(rebuilt), 1u);
  EXPECT_EQ(Dump(tree), Dump(rebuilt));

  const std::string before = Dump(tree);
  AddUserWord({"aa", {{2, 2}}, 50});  // in the lexicon, not in the tree; sorts among the first
  // Every filed penalty changes, so an update that wrote some nodes before meeting the missing
  // word would show in the dump. The update must find out that a word is missing before it changes
  // anything.
  for (auto& [id, penalty] : language_model.penalties) penalty = static_cast<uint16_t>(penalty + 7);
  EXPECT_EQ(builder.UpdateUnigrams(tree), 0u);
  EXPECT_EQ(Dump(tree), before) << "no penalty renewed";
}

TEST_F(TreeBuilderTest, PronunciationsATreeCannotHoldAreLeftOut) {
  const Phonemes too_long(CQxPhoneticTree::kMaxDepth + 1, 2);
  const uint16_t unmapped = AddUserWord({"x", {{2, 9, 3}}, 10});  // code 9 has no symbol
  const uint16_t mixed = AddUserWord({"xy", {{3, 3, 3}, too_long}, 20});
  CQxPhoneticTreeBuilder builder(*models.symbols, lexicon, language_model);
  CQxPhoneticTree tree;
  EXPECT_EQ(builder.Build(tree), 1u);
  // The two are the only variant of "x" and the second variant of "xy". Build still reports
  // success, so a caller learns of them only from this count.
  EXPECT_EQ(builder.GetSkippedPronunciations(), 2u);
  EXPECT_NE(tree.GetWord(mixed, Symbols(SymbolsOf({3, 3, 3}))), nullptr) << "the word's other variant is kept";
  EXPECT_EQ(builder.UpdateUnigrams(tree), 1u) << "left-out pronunciations are passed over";
  CQxPhoneticTree direct;
  std::vector<Pair> pairs = ExpectedPairs();
  // Both new user words sort after "cab", so the surviving pair belongs after the eight user pairs
  // and before the short-term ones.
  pairs.insert(pairs.begin() + 8, Pair{mixed, 0, Phonemes{3, 3, 3}, 20});
  BuildDirectly(&direct, pairs);
  EXPECT_EQ(Dump(tree), Dump(direct));
  EXPECT_EQ(builder.AddWordAndSmear(tree, unmapped), 0u);
  const uint16_t late = AddUserWord({"xyz", {{2, 5}, too_long}, 15});
  // A result of 0 does not mean that the tree is unchanged: the variant that fits has been
  // inserted although the other was refused.
  EXPECT_EQ(builder.AddWordAndSmear(tree, late), 0u);
  EXPECT_NE(tree.GetWord(late, Symbols(SymbolsOf({2, 5}))), nullptr) << "the variant that fits is added";

  CQxRecSymInventory no_silence;
  no_silence.AppendSymbol(2, CQxPhonemeInventory::NotAnID(), CQxPhonemeInventory::NotAnID());
  CQxPhoneticTreeBuilder silent(no_silence, lexicon, language_model);
  // Without a silence symbol Build fails and leaves an empty tree; the words that the tree held
  // from the earlier build are gone too.
  EXPECT_EQ(silent.Build(tree), 0u);
  EXPECT_EQ(tree.GetRoot().child_count, 0u);
}

}  // namespace
