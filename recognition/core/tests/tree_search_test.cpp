// The tree search against a recording lattice and a bigram table: small synthetic tasks whose
// spoken word sequence must come back, and the search's own rules (beam, word ends, modes).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "recognition/core/testing/synthetic_models.h"
#include "recognition/core/tree_search.h"

namespace {

constexpr uint32_t kNoWord = 0xFFFF, kSilence = 1, kBegin = 2;

struct RecordingLattice {
  struct Word {
    uint32_t id;
    Word* back;
    uint32_t score, total, end_time;
  };
  std::deque<Word> words;
  uint32_t time = 0, best_path_calls = 0;
  std::vector<uint32_t> final_path;

  void FrameStarts(uint32_t t, uint32_t) { time = t; }
  Word* AddWord(uint32_t id, Word* back, uint32_t score, uint32_t total) {
    words.push_back({id, back, score, total, time});
    return &words.back();
  }
  void BestPath(uint32_t, const Word*) { ++best_path_calls; }
  void FinalBestPath(uint32_t, Word* best, uint32_t* last) {
    final_path.clear();
    for (Word* w = best; w; w = w->back) final_path.insert(final_path.begin(), w->id);
    *last = best ? best->id : 0;
  }
};

struct BigramPenalties {
  std::map<std::pair<uint32_t, uint32_t>, unsigned short> bigrams;
  unsigned short unigram = 300;
  // A grammar's whole sentences; empty: the utterance may end after any path.
  std::set<std::vector<uint32_t>> sentences;
  unsigned short GetPenalty(RecordingLattice::Word* history, unsigned short word) {
    const uint32_t previous = history ? history->id : kBegin;
    auto it = bigrams.find({previous, word});
    return it == bigrams.end() ? unigram : it->second;
  }
  // Without sentences any word may follow; with them, only a word that makes the path the beginning
  // of a sentence.
  uint32_t MayFollow(RecordingLattice::Word* history, unsigned short word, unsigned short* penalty, uint32_t* key) {
    if (!Begins(history, word)) return 0;
    *penalty = GetPenalty(history, word);
    *key = Key(history, word);
    return 1;
  }
  uint32_t Begins(RecordingLattice::Word* history, unsigned short word) {
    if (sentences.empty()) return 1;
    std::vector<uint32_t> path = Path(history);
    path.push_back(word);
    for (const std::vector<uint32_t>& s : sentences)
      if (s.size() >= path.size() && std::equal(path.begin(), path.end(), s.begin())) return 1;
    return 0;
  }
  // Without sentences one key; with them, paths with the same rests of the sentences they begin share
  // one (numbered as first asked for).
  uint32_t Key(RecordingLattice::Word* history, unsigned short word) {
    if (sentences.empty()) return 0;
    std::vector<uint32_t> path = Path(history);
    path.push_back(word);
    std::set<std::vector<uint32_t>> rests;
    for (const std::vector<uint32_t>& s : sentences)
      if (s.size() >= path.size() && std::equal(path.begin(), path.end(), s.begin()))
        rests.insert(std::vector<uint32_t>(s.begin() + static_cast<long>(path.size()), s.end()));
    return keys.emplace(rests, static_cast<uint32_t>(keys.size() + 1)).first->second;
  }
  std::map<std::set<std::vector<uint32_t>>, uint32_t> keys;
  uint32_t MayEndUtterance(RecordingLattice::Word* last) {
    return sentences.empty() || sentences.count(Path(last)) ? 1 : 0;
  }
  static std::vector<uint32_t> Path(RecordingLattice::Word* last) {
    std::vector<uint32_t> path;
    for (RecordingLattice::Word* w = last; w; w = w->back) path.insert(path.begin(), w->id);
    return path;
  }
};

struct WordDef {
  uint32_t id;
  std::vector<signed char> phonemes;
};

// Words over phonemes 2-5 (a, b, c, d); silence is phoneme 1.
const WordDef kWords[] = {{10, {2, 3}}, {11, {4, 5}}, {12, {3, 4, 2}}};

class TreeSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    models = QxSyntheticModels::Make(5, 2);
    for (unsigned long i = 0; i < models.references->GetNumOfSegments(); ++i) {
      CQxRcgSegment* seg = models.references->GetSegmentPtr(i);
      for (unsigned long p = 0; p < seg->GetNumberProtos(); ++p) seg->GetWeights()[p] += prototype_weight;
    }
    models.references->ConvertForDistanceCalc(1);
    scorer.Init(*models.symbols, *models.references);
    tree.SetNoWordID(kNoWord);
    CQxSymbolList silence;
    const unsigned long silence_symbol = 0;
    silence.Add(&silence_symbol, 1);
    tree.AddSilence(kSilence, silence);
    for (const WordDef& w : vocabulary) {
      CQxPhonemeSequence seq(w.phonemes.data(), static_cast<unsigned long>(w.phonemes.size()));
      CQxSymbolList symbols;
      models.symbols->PhonSequ2SymSequ(seq, symbols);
      tree.AddWord(w.id, 0, symbols, 200);
    }
    tree.SetNumbers();
    tree.Smear();
    CQxRecognizerParameters p = CQxRecognizerParameters::Defaults();
    search.Install(p);
    search.Bind(tree, *models.symbols, scorer, lattice, penalties, 0xFFFF, kSilence, kNoWord);
    QxSearchSettings s;
    s.target_active_nodes = 3000;
    s.lookahead_beam = 900;
    s.word_penalty = 0;
    s.max_beam = 2000;
    s.word_end_beam = 1200;
    s.self_loop_penalty = 20;
    s.skip_penalty = 60;
    search.SetSettings(s);
    penalties.bigrams = {{{kBegin, 10}, 100}, {{10, 11}, 100}, {{11, 12}, 100}, {{12, 10}, 100}};
  }

  // Speaks the words (each phoneme for frames_per_phoneme frames) between silences and decodes them.
  std::vector<uint32_t> Decode(const std::vector<uint32_t>& spoken, uint32_t frames_per_phoneme = 8) {
    std::vector<signed char> frames(10, 1);
    for (uint32_t id : spoken)
      for (const WordDef& w : vocabulary)
        if (w.id == id)
          for (signed char ph : w.phonemes) frames.insert(frames.end(), frames_per_phoneme, ph);
    frames.insert(frames.end(), 15, 1);
    return DecodeFrames(frames);
  }

  // Decodes frames of phoneme codes; kNoise is a frame far from every phoneme.
  static constexpr signed char kNoise = 0;
  std::vector<uint32_t> DecodeFrames(const std::vector<signed char>& frames) {
    scorer.Start();
    search.Start(kBegin);
    uint32_t time = 0, warm_up = scorer.RowCount();
    for (signed char ph : frames) {
      std::vector<uint8_t> f = ph == kNoise ? std::vector<uint8_t>(32, 255) : QxSyntheticModels::Feature(ph);
      for (uint8_t& v : f) v = static_cast<uint8_t>(v + feature_offset);
      scorer.ScoreFeatureVector(f.data(), time);
      time += 10;
      if (warm_up > 0 && --warm_up > 0) continue;
      search.Frame(scorer.SearchTime(), true);
      min_beam = std::min(min_beam, search.Beam());
    }
    search.Stop();
    std::vector<uint32_t> words;
    for (uint32_t id : lattice.final_path)
      if (id != kSilence) words.push_back(id);
    return words;
  }

  std::vector<WordDef> vocabulary{std::begin(kWords), std::end(kWords)};  // the tree's words
  QxSyntheticModels models;
  CQxFrameScorer scorer;
  CQxPhoneticTree tree;
  RecordingLattice lattice;
  BigramPenalties penalties;
  int32_t min_beam = INT32_MAX;
  int feature_offset = 0;  // added to every feature byte: costlier frames
  uint32_t prototype_weight = 0;  // added to every prototype's weight: a cost in every distance
  CQxTreeSearch<RecordingLattice, BigramPenalties> search;
};

TEST_F(TreeSearchTest, DecodesTheSpokenWordSequence) {
  const struct { const char* name; std::vector<uint32_t> spoken; uint32_t frames_per_phoneme; } kCases[] = {
      {"one word", {10}, 8},
      {"bigram chain", {10, 11, 12}, 8},
      {"against the bigrams", {12, 11, 10}, 8},
      {"repeated word", {11, 11}, 8},
      {"fast speech", {10, 11}, 4},
      {"slow speech", {12, 10}, 20},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.spoken, c.frames_per_phoneme), c.spoken);
    EXPECT_EQ(search.Overflows(), 0u);
    EXPECT_EQ(search.ContextWord(), lattice.final_path.empty() ? 0u : lattice.final_path.back());
  }
}

TEST_F(TreeSearchTest, SilenceOnlyGivesNoWord) {
  EXPECT_EQ(Decode({}), std::vector<uint32_t>{});
}

TEST_F(TreeSearchTest, TinyPoolsOverflowWithoutHarm) {
  CQxRecognizerParameters p = CQxRecognizerParameters::Defaults();
  p.Set(CQxRecognizerParameters::kActiveNodeCapacity, 3);
  p.Set(CQxRecognizerParameters::kTokenCapacity, 10);
  p.Set(CQxRecognizerParameters::kCandidateCapacity, 1);
  p.Set(CQxRecognizerParameters::kWordEndCapacity, 1);
  search.Install(p);
  Decode({10, 11});
  EXPECT_GT(search.Overflows(), 0u);
}

TEST_F(TreeSearchTest, FullPoolsKeepTheBestHypotheses) {
  // Without lookahead blocking, more nodes compete each frame than the pools hold, and the spoken
  // words' nodes are not first in walk order: the frame's worse nodes must give way to them.
  const struct { const char* name; uint32_t nodes, tokens; std::vector<uint32_t> spoken; } kCases[] = {
      {"node pool", 3, 10000, {12, 10}},
      {"token pool", 1000, 12, {12}},
      {"both pools", 4, 20, {12, 10}},
      {"both pools, three words", 2, 12, {10, 11, 12}},
  };
  search.Settings().lookahead_beam = CQxTreeSearch<RecordingLattice, BigramPenalties>::kDead;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxRecognizerParameters p = CQxRecognizerParameters::Defaults();
    p.Set(CQxRecognizerParameters::kActiveNodeCapacity, c.nodes);
    p.Set(CQxRecognizerParameters::kTokenCapacity, c.tokens);
    search.Install(p);
    EXPECT_EQ(Decode(c.spoken), c.spoken);
    EXPECT_GT(search.Overflows(), 0u);
  }
}

TEST_F(TreeSearchTest, FullCandidateAndInstanceListsKeepTheBestHypotheses) {
  // The spoken words' word ends and tree instances are not first in walk order: in a list too small
  // for what a frame offers, the worse ones must give way to them.
  const struct {
    const char* name;
    uint32_t candidates, instances;
    int32_t max_beam;
    int feature_offset;
    std::vector<uint32_t> spoken;
  } kCases[] = {
      {"one candidate, costly frames", 1, 400, 5000, 18, {10, 10}},
      {"one candidate, other word", 1, 400, 5000, 18, {11, 11}},
      {"two candidates, costly frames", 2, 400, 5000, 18, {10, 10}},
      {"one instance, two words", 8000, 1, 2000, 0, {12, 11}},
      {"one instance, repeated word", 8000, 1, 2000, 0, {11, 11}},
      {"one instance, three words", 8000, 1, 2000, 0, {12, 11, 10}},
      {"one instance, costly frames", 8000, 1, 2000, 18, {10, 11, 12}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxRecognizerParameters p = CQxRecognizerParameters::Defaults();
    p.Set(CQxRecognizerParameters::kCandidateCapacity, c.candidates);
    p.Set(CQxRecognizerParameters::kInstanceCapacity, c.instances);
    search.Install(p);
    search.Settings().max_beam = c.max_beam;
    feature_offset = c.feature_offset;
    EXPECT_EQ(Decode(c.spoken), c.spoken);
    EXPECT_GT(search.Overflows(), 0u);
  }
}

// Word 13 sounds like word 10: the two end in the same frames, from sibling nodes of the tree.
class TreeSearchHomophoneTest : public TreeSearchTest {
 protected:
  TreeSearchHomophoneTest() { vocabulary.push_back({13, {2, 3}}); }
};

TEST_F(TreeSearchHomophoneTest, FullWordEndListsKeepTheBetterHomophone) {
  // Word-end lists of one: whichever of the two the language model prefers must win, not the one
  // that comes first in walk order.
  const struct { const char* name; unsigned short penalty_10, penalty_13; uint32_t expected; } kCases[] = {
      {"first preferred", 100, 300, 10},
      {"second preferred", 300, 100, 13},
  };
  CQxRecognizerParameters p = CQxRecognizerParameters::Defaults();
  p.Set(CQxRecognizerParameters::kWordEndCapacity, 1);
  search.Install(p);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    penalties.bigrams = {{{kBegin, 10}, c.penalty_10}, {{kBegin, 13}, c.penalty_13}};
    EXPECT_EQ(Decode({c.expected}), std::vector<uint32_t>{c.expected});
    EXPECT_GT(search.Overflows(), 0u);
  }
}

TEST_F(TreeSearchHomophoneTest, SentenceEndDecidesBetweenLastWords) {
  // The language model prefers word 10 at the start, but word 13 much more before the end: the
  // utterance ends with the word that is better with the sentence end's penalty.
  const struct { const char* name; unsigned short end_10, end_13; uint32_t expected; } kCases[] = {
      {"end after the first", 100, 600, 10},
      {"end after the second", 600, 100, 13},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    penalties.bigrams = {{{kBegin, 10}, 100}, {{kBegin, 13}, 250}, {{10, kSilence}, c.end_10},
                         {{13, kSilence}, c.end_13}};
    EXPECT_EQ(Decode({10}), std::vector<uint32_t>{c.expected});
  }
}

TEST_F(TreeSearchHomophoneTest, OnlyAWholeSentenceEndsTheUtterance) {
  // Word 10 is spoken; the penalties prefer its homophone 13. Where a grammar lets the utterance end
  // only after its sentences, the cheaper path must not win when it is no sentence; with no sentence
  // alive at the end nothing is heard.
  const struct {
    const char* name;
    std::set<std::vector<uint32_t>> sentences;
    std::vector<uint32_t> expected;
  } kCases[] = {
      {"any path ends", {}, {13}},
      {"the preferred word is the sentence", {{13}}, {13}},
      {"the other word is the sentence", {{10}}, {10}},
      {"the sentence is longer", {{10, 11}, {13, 11}}, {}},
      {"no sentence was spoken", {{12}}, {}},
  };
  penalties.bigrams = {{{kBegin, 10}, 1000}, {{kBegin, 13}, 100}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    penalties.sentences = c.sentences;
    EXPECT_EQ(Decode({10}), c.expected);
  }
}

TEST_F(TreeSearchHomophoneTest, OnlyPathsThatMayBecomeASentenceTakeAWordEnd) {
  // Words 10 and 11 are spoken; the penalties prefer 10's homophone 13 at the start. Both paths end
  // in word 11 in the same frames, where the cheaper one would take the word end of both: when it can
  // never become a sentence, the sentence must still be heard.
  const struct {
    const char* name;
    std::set<std::vector<uint32_t>> sentences;
    std::vector<uint32_t> expected;
  } kCases[] = {
      {"any path ends", {}, {13, 11}},
      {"the cheaper path is the sentence", {{13, 11}}, {13, 11}},
      {"the cheaper first word begins no sentence", {{10, 11}}, {10, 11}},
      {"the cheaper first word is a sentence of its own", {{10, 11}, {13}}, {10, 11}},
  };
  penalties.bigrams = {{{kBegin, 10}, 1000}, {{kBegin, 13}, 100}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    penalties.sentences = c.sentences;
    EXPECT_EQ(Decode({10, 11}), c.expected);
  }
}

TEST_F(TreeSearchHomophoneTest, PathsThatGoOnDifferentlyKeepTheirOwnWordEnds) {
  // The penalties prefer 10's homophone 13 at the start. The paths through 10 and 13 end in the next
  // words in the same frames, and the grammar lets both go on there; where only the dearer one may go
  // on with the word said after, the cheaper one must not take the word end of both.
  const struct {
    const char* name;
    std::set<std::vector<uint32_t>> sentences;
    std::vector<uint32_t> spoken, expected;
  } kCases[] = {
      {"any path ends", {}, {10, 11, 12}, {13, 11, 12}},
      {"the cheaper path goes on alike", {{10, 11, 12}, {13, 11, 12}}, {10, 11, 12}, {13, 11, 12}},
      {"the cheaper path goes on with another word", {{10, 11, 12}, {13, 11, 10}}, {10, 11, 12}, {10, 11, 12}},
      {"the cheaper path ends after the shared word", {{10, 11, 12}, {13, 11}}, {10, 11, 12}, {10, 11, 12}},
      {"the paths part after two shared words", {{10, 11, 12, 11}, {13, 11, 12, 10}}, {10, 11, 12, 11},
       {10, 11, 12, 11}},
  };
  penalties.bigrams = {{{kBegin, 10}, 1000}, {{kBegin, 13}, 100}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    penalties.sentences = c.sentences;
    EXPECT_EQ(Decode(c.spoken), c.expected);
  }
}

// Words over "a" and "b" only, with costly prototypes (a large weight in every distance): a frame far
// from both and from silence costs every path about the largest distance.
class TreeSearchCostlyFrameTest : public TreeSearchTest {
 protected:
  TreeSearchCostlyFrameTest() {
    vocabulary = {{10, {2, 3}}, {14, {3, 2}}};
    prototype_weight = 3300;
  }
  void SetUp() override {
    TreeSearchTest::SetUp();
    penalties.bigrams = {{{kBegin, 10}, 100}, {{10, 14}, 100}};
  }
};

TEST_F(TreeSearchCostlyFrameTest, FramesCostlyForEveryPathKeepThePaths) {
  // Frames that cost every path nearly the largest distance (a burst unlike any phoneme) between two
  // words: the paths stay, relative to each other, and both words come back.
  for (uint32_t noise : {1u, 3u, 8u}) {
    SCOPED_TRACE(noise);
    std::vector<signed char> frames(10, 1);
    frames.insert(frames.end(), {2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3});
    frames.insert(frames.end(), noise, kNoise);
    frames.insert(frames.end(), {3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2});
    frames.insert(frames.end(), 15, 1);
    EXPECT_EQ(DecodeFrames(frames), (std::vector<uint32_t>{10, 14}));
  }
}

TEST_F(TreeSearchTest, BeamAdaptsToTheTargetOfActiveNodes) {
  const struct { int32_t target; bool shrinks; } kCases[] = {{3000, false}, {3, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    search.Settings().target_active_nodes = c.target;
    min_beam = INT32_MAX;
    EXPECT_EQ(Decode({10, 11, 12}), (std::vector<uint32_t>{10, 11, 12}));
    EXPECT_EQ(min_beam < 2000, c.shrinks) << min_beam;
    EXPECT_GE(min_beam, 1);
  }
}

TEST_F(TreeSearchTest, CostlyFramesKeepTheBeamAboveTheBestBucket) {
  // Every feature lies between two phonemes' levels, so even the best path pays much per frame and
  // its score sits well above the lowest buckets; a small target must still leave more than the best
  // path alone (a beam of 1).
  const struct { const char* name; uint32_t frames_per_phoneme; } kCases[] = {{"short phonemes", 4},
                                                                              {"long phonemes", 16}};
  search.Settings().target_active_nodes = 2;
  feature_offset = 18;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    min_beam = INT32_MAX;
    EXPECT_EQ(Decode({10}, c.frames_per_phoneme), std::vector<uint32_t>{10});
    EXPECT_GT(min_beam, 1);
  }
}

TEST_F(TreeSearchTest, LookaheadBlocksPhonemesFarFromTheComingFrames) {
  // Six frames of phoneme "c": after the first lookahead, "c" is free and "a" (far away) is blocked.
  scorer.Start();
  search.Start(kBegin);
  uint32_t time = 0;
  for (int i = 0; i < 6; ++i) {
    const std::vector<uint8_t> f = QxSyntheticModels::Feature(4);
    scorer.ScoreFeatureVector(f.data(), time += 10);
  }
  search.Frame(scorer.SearchTime(), true);
  EXPECT_EQ(search.Lookahead(0), 0);  // silence always
  EXPECT_EQ(search.Lookahead(3), 0);  // "c"
  using Search = CQxTreeSearch<RecordingLattice, BigramPenalties>;
  EXPECT_EQ(search.Lookahead(1), Search::kDead);
}

}  // namespace
