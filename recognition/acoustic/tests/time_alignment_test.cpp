// Time alignment: the frame distance, even segmentation, the windowed search against a plain Viterbi
// oracle (also with a node pool far too small for one frame), ties, blocks too short to align, and
// distances along a path.
#include <gtest/gtest.h>

#include <random>

#include "recognition/acoustic/testing/alignment_fixture.h"
#include "recognition/core/proto_distance.h"

namespace {

// Symbols are compared by address, so both sides must come from the same inventory. The two states
// of one segment compare equal, so a comparison of paths checks segments and not which of their
// states was used.
struct State {
  const CQxRecognitionSymbol* symbol;
  unsigned long segment;
  bool operator==(const State&) const = default;
};

// The best path by a plain Viterbi over every state and frame, with the alignment's costs: penalties
// by step (after a silence state Pen1, Pen2, Pen2), the start before frame 0 in state 0, the end in
// the last state, and among equal costs the latest predecessor.
std::vector<State> OracleAlign(CQxAcBlock& block, const CQxSegmentSeq& seq, const CQxRecognitionSymbol* silence,
                               const CQxAcDistanceCalculator& calculator) {
  const auto& p = block.GetParameters();
  // Indexed by the step from predecessor to state: 0 stays, 1 moves on, 2 skips one state. After
  // silence, staying already costs Pen1, and moving on costs the same as skipping.
  const uint64_t normal[3] = {p.Pen0(), p.Pen1(), p.Pen2()}, after_silence[3] = {p.Pen1(), p.Pen2(), p.Pen2()};
  const long L = seq.Length();
  const unsigned long N = block.GetFeatureCount();
  // Marks a state that can't be reached yet. It must be tested before any addition, since adding
  // to the largest value would wrap to a small cost and win.
  constexpr uint64_t kNone = UINT64_MAX;
  std::vector<uint64_t> previous(L, kNone), current(L);
  // This is the position before the first frame, so frame 0 may already lie in state 0, 1 or 2,
  // with the penalty for that step.
  previous[0] = 0;
  std::vector<std::vector<long>> back(N, std::vector<long>(L, -1));
  // The alignment under test has already read the block's features, so they have to be rewound
  // before they are read again.
  block.RewindFeatures();
  CQxPackedFeature feature;
  for (unsigned long t = 0; t < N; ++t) {
    EXPECT_EQ(block.GetNextFeature(&feature), 1u);
    for (long i = 0; i < L; ++i) {
      uint64_t best = kNone;
      // Predecessors run from two states back up to the state itself; the lower bound keeps the
      // first two states from reaching below index 0.
      for (long j = std::max(0l, i - 2); j <= i; ++j) {
        if (previous[j] == kNone) continue;
        const uint64_t cost = previous[j] + (seq[j].GetRecSymPtr() == silence ? after_silence : normal)[i - j];
        // With "less or equal", a later predecessor replaces an earlier one of the same cost, so
        // staying beats moving on and moving on beats skipping. The search must break ties the
        // same way, or the paths differ although their costs are equal.
        if (cost <= best) best = cost, back[t][i] = j;
      }
      CQxAcDistance d;
      calculator.ComputeDistance(feature, seq[i].GetRcgSegPtr(), &d);
      current[i] = best == kNone ? kNone : best + d.m_distance;
    }
    previous.swap(current);
  }
  std::vector<State> path(N);
  // Follows the predecessors back from the last state. That state must be reachable: N frames
  // reach index 2N at most, so L - 1 may not exceed 2N. Otherwise the entry is -1 and the next
  // lookup falls outside the sequence. The step reads the entry for frame t before t is lowered.
  for (long t = N - 1, i = L - 1; t >= 0; i = back[t][i], --t) path[t] = {seq[i].GetRecSymPtr(), seq[i].GetSegNr()};
  return path;
}

// Drops distances and prototypes, which the oracle does not return.
std::vector<State> PathStates(const CQxPath& path) {
  std::vector<State> states;
  for (unsigned long t = 0; t < path.Length(); ++t) states.push_back({path[t].GetRecSymPtr(), path[t].GetSegNr()});
  return states;
}

class TimeAlignmentTest : public AlignmentTest {
 protected:
  void SetUp() override {
    AlignmentTest::SetUp();
    // Distances are computed on converted prototypes, so a test that calls SetPrototype afterwards
    // converts again before it aligns.
    m_inventory.ConvertForDistanceCalc(1);
  }
  void TearDown() override {
    // Undone before the base fixture is torn down, while the inventory and its segments are still
    // in place.
    m_inventory.UndoConvertForDistanceCalc();
    AlignmentTest::TearDown();
  }
  // Random frames and prototypes (two per segment), fixed seed.
  Frames RandomSetUp(unsigned seed, unsigned long frames) {
    // The seed makes a run repeatable with one standard library. Another library may map the same
    // generator to other values, so no test should depend on particular numbers from here.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-60, 60);
    // Values are even and lie between -120 and 120, for prototypes and frames alike.
    for (unsigned long s : kSegments)
      for (unsigned long p = 0; p < 2; ++p) SetPrototype(s, p, 2.0f * value(random), 0);
    m_inventory.ConvertForDistanceCalc(1);
    Frames out(frames, std::vector<float>(32));
    for (auto& frame : out)
      for (float& c : frame) c = static_cast<float>(2 * value(random));
    return out;
  }

  CQxAcDistanceCalculator m_calculator;
};

TEST(AcDistance, ComputeDistanceIsTheCoreDistanceOfTheBestPrototype) {
  CQxRcgSegment segment;
  segment.SetNumberProtos(3);
  uint16_t* means = segment.GetFpProtos();
  for (unsigned k = 0; k < 96; ++k) means[k] = 0xFF00;  // halved bytes 127
  // The search for the best prototype starts at 32768, as the later checks show. A weight of 40000
  // alone exceeds that, so prototype 0 can't be chosen by its distance.
  segment.GetWeights()[0] = 40000;                      // never below the start value
  segment.GetWeights()[1] = 5;
  segment.GetWeights()[2] = 5;
  segment.ConvertForDistanceCalc(1);
  CQxPackedFeature feature;
  for (unsigned k = 0; k < 32; ++k) feature[k] = 255;
  feature[0] = 0;
  CQxAcDistanceCalculator calculator;
  CQxAcDistance d;
  calculator.ComputeDistance(feature, &segment, &d);
  // The weight counts as part of the distance: 5 + 31 * 0 + 254 = 259.
  EXPECT_EQ(d.m_distance, 5 + 254) << "255 against 127 adds 0, 0 against 127 adds 254";
  EXPECT_EQ(d.m_proto, 1u) << "the first of equal distances";
  alignas(16) uint8_t stored[32];
  // Brings the feature into the form the core function takes: 255 becomes 127 + 128 = 255, and 0
  // becomes 128.
  for (unsigned k = 0; k < 32; ++k) stored[k] = static_cast<uint8_t>(feature[k] / 2 + 128);
  EXPECT_EQ(static_cast<uint32_t>(d.m_distance), QxProtoDistancePlain(stored, segment.GetProtoPtr()[1].byte, 5));

  // Now no prototype gets below the start value, so the distance stays at 32768 and the prototype
  // number at 0. Number 0 may therefore also mean that none was good enough. The new weights take
  // effect without another conversion.
  segment.GetWeights()[1] = segment.GetWeights()[2] = 40000;
  calculator.ComputeDistance(feature, &segment, &d);
  EXPECT_EQ(d.m_distance, 32768);
  EXPECT_EQ(d.m_proto, 0u);
  // A null segment is accepted and gives the same upper limit.
  calculator.ComputeDistance(feature, nullptr, &d);
  EXPECT_EQ(d.m_distance, 32768);
}

TEST_F(TimeAlignmentTest, LinearSegmentationSpreadsTheStatesEvenly) {
  // Ten frames over the six states of "a" (segments 0, 0, 1, 1, 2, 2): states 0,1,1,2,2,3,4,4,5,5.
  auto block = FeatureBlock("M", Frames(10, {0.0f}), {1});
  ASSERT_EQ(block->LinearSegmentation(m_inventory), 0);
  // The states above follow t * 6 / 10, rounded: frame 6 gives 3.6 and so state 4. Two states
  // share a segment, so state 4 lies in segment 2.
  const unsigned long kSegmentOf[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
  const CQxPath& path = *block->GetPathPtr(&m_inventory);
  ASSERT_EQ(path.Length(), 10u);
  for (unsigned long t = 0; t < 10; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(path[t].GetRecSymPtr(), m_inventory.GetSymbolPtr(1));
    EXPECT_EQ(path[t].GetSegNr(), kSegmentOf[t]);
    EXPECT_EQ(path[t].GetDistance(), 0);
  }
  // Without symbols there are no states to spread the frames over, so the block is reported as not
  // aligned.
  auto empty = FeatureBlock("E", Frames(10, {0.0f}), {});
  EXPECT_EQ(empty->LinearSegmentation(m_inventory), kQxAcBlockNotAligned);
}

TEST_F(TimeAlignmentTest, SequenceOfTwoStatesIsNotAlignedAndReadsNothing) {
  // Two silences of one state each make the two states.
  auto block = FeatureBlock("T", Frames(10, {0.0f}), {0, 0});
  block->FreeObjects();  // no feature source: reading a frame would throw
  CQxAcBackArray back_array;
  EXPECT_EQ(block->TimeAlignment(m_calculator, m_inventory, back_array, nullptr), kQxAcBlockNotAligned);
}

TEST_F(TimeAlignmentTest, RunsOfKnownSegmentsAreFoundExactly) {
  // The values all differ, so a frame has distance 0 to the prototype of its own segment and a
  // larger one to the others. That leaves one expected segment for each frame.
  const float kValue[] = {-100, -60, -20, 20, 60, 100, 40};  // per entry of kSegments
  for (size_t s = 0; s < std::size(kSegments); ++s) SetPrototype(kSegments[s], 0, kValue[s], 0);
  m_inventory.ConvertForDistanceCalc(1);
  // Runs of si, a0 a1 a2, b0 b1 b2, si with their lengths in frames.
  const size_t kOrder[] = {0, 1, 2, 3, 4, 5, 6, 0};
  // Every run of a two-state segment has at least three frames, so the path can visit both states
  // without skipping.
  const size_t kLength[] = {5, 4, 6, 3, 5, 4, 7, 6};
  Frames frames;
  std::vector<unsigned long> want_segment_id;
  for (size_t r = 0; r < std::size(kOrder); ++r)
    for (size_t k = 0; k < kLength[r]; ++k) {
      frames.push_back({kValue[kOrder[r]]});
      want_segment_id.push_back(kSegments[kOrder[r]]);
    }
  auto block = FeatureBlock("R", frames, {0, 1, 2, 0});
  CQxAcBackArray back_array;
  ASSERT_EQ(block->TimeAlignment(m_calculator, m_inventory, back_array, nullptr), 0);
  const CQxPath& path = *block->GetPathPtr(&m_inventory);
  ASSERT_EQ(path.Length(), frames.size());
  for (unsigned long t = 0; t < path.Length(); ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(path[t].GetRecSymPtr()->GetSegID(path[t].GetSegNr(), 0), want_segment_id[t]);
    EXPECT_EQ(path[t].GetDistance(), 0);
  }
  EXPECT_EQ(back_array.UsedNodes(), 0u) << "every node is free after an alignment";
}

TEST_F(TimeAlignmentTest, LongBlockMovesItsWindowAndFindsEveryRun) {
  const float kValue[] = {-100, -60, -20, 20, 60, 100, 40};  // per entry of kSegments
  for (size_t s = 0; s < std::size(kSegments); ++s) SetPrototype(kSegments[s], 0, kValue[s], 0);
  m_inventory.ConvertForDistanceCalc(1);
  std::vector<unsigned long> symbols = {0};
  for (int i = 0; i < 150; ++i) symbols.insert(symbols.end(), {1, 2});  // 1801 states: past the score arrays
  symbols.push_back(0);
  Frames frames;
  std::vector<unsigned long> want;
  for (unsigned long symbol : symbols) {
    const unsigned long segments = symbol == 0 ? 1 : 3;
    // The runs of segments 0, 1 and 2 last 4, 5 and 6 frames; silence has one run of 4.
    for (unsigned long k = 0; k < segments; ++k)
      for (int f = 0; f < 4 + static_cast<int>(k); ++f) {
        // Entry 0 is silence, 1 to 3 are the segments of "a" and 4 to 6 those of "b", so segment 2
        // of "b" is entry 6.
        const size_t entry = symbol == 0 ? 0 : (symbol == 1 ? 1 : 4) + k;
        frames.push_back({kValue[entry]});
        want.push_back(kSegments[entry]);
      }
  }
  const CQxFileName file = WriteFeatures("long.fea", frames);
  CQxSoundFileInfo info;
  info.SetType(QX_SOUNDFILE_FEATURE_CACHE);
  CQxSymSequence sequence;
  for (unsigned long symbol : symbols) sequence.Insert(symbol, -1);
  CQxSymSequenceList list;
  list.Insert(sequence, -1);
  CQxAcBlock block(CQxFileName(Path("long")), file, info, "Anna", Selection("English"), &list, 0);
  block.GetFeatureSource(FrontEnd());
  // Makes sure the sequence really is longer than the default score array; otherwise the window
  // could stay where it is and the test would show nothing.
  ASSERT_GT(block.GetSegmentSequence(m_inventory)->Length(), CQxAcBackArray::kDefaultScoreArraySize);
  // The same block is aligned twice; the much smaller array must not change the path.
  for (uint32_t size : {CQxAcBackArray::kDefaultScoreArraySize, 200u}) {
    SCOPED_TRACE(size);
    CQxAcBackArray back_array(CQxAcBackArray::kDefaultChunkSize, size);
    ASSERT_EQ(block.TimeAlignment(m_calculator, m_inventory, back_array, nullptr), 0);
    const CQxPath& path = *block.GetPathPtr(&m_inventory);
    ASSERT_EQ(path.Length(), want.size());
    // Mismatches are counted, so a wrong path gives one failure and not one for each of thousands
    // of frames.
    unsigned long wrong = 0;
    for (unsigned long t = 0; t < path.Length(); ++t)
      wrong += path[t].GetRecSymPtr()->GetSegID(path[t].GetSegNr(), 0) != want[t];
    EXPECT_EQ(wrong, 0u);
  }
}

TEST_F(TimeAlignmentTest, SearchEqualsAPlainViterbiOracle) {
  const struct {
    const char* name;
    unsigned seed;
    unsigned long frames;
    uint32_t chunk;
    bool ties;
  } kCases[] = {
      {"random", 1, 40, 10000, false},
      {"random, longer", 2, 90, 10000, false},
      {"small node pool, recycled by marking", 3, 60, 25, false},
      {"all costs equal", 4, 30, 10000, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Frames frames = RandomSetUp(c.seed, c.frames);
    // Prototypes, frames and penalties are all made equal, so just the tie rule decides. With 20
    // states and 30 frames, the oracle goes through states 2, 4, 6 up to 18 in frames 0 to 8 and
    // stays in state 19 from frame 9 on.
    if (c.ties) {
      for (unsigned long s : kSegments) SetPrototype(s, 0, 0.0f, 0), SetPrototype(s, 1, 0.0f, 0);
      // Needed again because the prototypes were changed after RandomSetUp had converted them.
      m_inventory.ConvertForDistanceCalc(1);
      frames.assign(c.frames, {0.0f});
    }
    auto block = FeatureBlock(c.name, frames, {0, 1, 2, 1, 0});
    if (c.ties) block->SetParameters(CQxAcousticalAcTimeAlignParameters(0, 0, 0, 1000));
    CQxAcBackArray back_array(c.chunk);
    ASSERT_EQ(block->TimeAlignment(m_calculator, m_inventory, back_array, nullptr), 0);
    const std::vector<State> want =
        OracleAlign(*block, *block->GetSegmentSequence(m_inventory), m_inventory.GetSilenceSymbolPtr(), m_calculator);
    EXPECT_TRUE(PathStates(*block->GetPathPtr(&m_inventory)) == want);
    // The path alone would not show that the small pool ran out, so the growth is checked
    // separately.
    if (c.chunk < 100) {
      EXPECT_GT(back_array.ChunkCount(), 1u) << "the pool grew";
    }
  }
}

TEST_F(TimeAlignmentTest, TooShortABlockIsRetriedThenSkippedAndLogged) {
  // Each frame advances by two states at most, so five frames get no further than 10, the upper
  // end of the window in the log. Retrying can't change that.
  auto block = FeatureBlock("S", Frames(5, {0.0f}), {0, 1, 2, 1, 0});  // 20 states, 5 frames
  CQxLogFile log(Path("align.log"), "", kQxLogStartNow);
  CQxAcBackArray back_array;
  const std::string before = ReadFile(Path("S.pth"));
  EXPECT_EQ(block->TimeAlignment(m_calculator, m_inventory, back_array, &log), kQxAcBlockNotAligned);
  // The file is compared after the block has released its objects, so a path written at that point
  // would be noticed as well.
  block->FreeObjects();
  EXPECT_EQ(ReadFile(Path("S.pth")), before) << "the path is not written";
  const std::string text = ReadFile(Path("align.log"));
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // Four attempts are made: three end in a retry and the last in skipping the block. The extra
  // boost is logged for two of the retries.
  EXPECT_EQ(count("CQxAcBlock::TimeAlignment\n\tEndpoint 20 outside window [0, 10]; retry "), 3u) << text;
  EXPECT_EQ(count("\tgiving it additional boost since window hasn't changed"), 2u) << text;
  EXPECT_EQ(count("Skipping Block: Endpoint 20 outside window [0, 10]"), 1u) << text;
  EXPECT_EQ(back_array.UsedNodes(), 0u);
}

TEST_F(TimeAlignmentTest, CalcSinglePathRestoresTheDistancesOfTheAlignment) {
  auto block = FeatureBlock("C", RandomSetUp(5, 30), {0, 1, 0});
  CQxAcBackArray back_array;
  ASSERT_EQ(block->TimeAlignment(m_calculator, m_inventory, back_array, nullptr), 0);
  CQxPath& path = *block->GetPathPtr(&m_inventory);
  std::vector<int32_t> distances;
  for (unsigned long t = 0; t < path.Length(); ++t) {
    distances.push_back(path[t].GetDistance());
    // Overwrites each distance with a value the alignment does not give, so the comparison passes
    // only if CalcSinglePath computes it anew.
    path[t].SetDistance(-1, 99);
  }
  ASSERT_EQ(block->CalcSinglePath(m_calculator, m_inventory), 0);
  for (unsigned long t = 0; t < path.Length(); ++t) EXPECT_EQ(path[t].GetDistance(), distances[t]) << t;
  // The reference is to the block's own path, so lengthening it here to 31 elements is what
  // CalcSinglePath compares with the 30 frames.
  path.SetSize(path.Length() + 1);
  try {
    block->CalcSinglePath(m_calculator, m_inventory);
    ADD_FAILURE() << "a path of another length";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetErrorCode(), 12u);
    EXPECT_EQ(e.GetParameters(), CQxString("FeatureCount 30 doesn't equal path length 31"));
  }
}

}  // namespace
