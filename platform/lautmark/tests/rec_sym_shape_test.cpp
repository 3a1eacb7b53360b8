// The recognition-symbol inventory's shape: monophones, fallbacks, segments and states, the mapping
// of phoneme sequences to symbols and the binding to acoustic references.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/lautmark.h"

namespace {

// Phonemes: 1 silence, 2 "a", 3 "b"; context symbols appended after the monophones.
CQxRecSymInventory MakeInventory() {
  // Phoneme code c becomes monophone symbol c - 1, so silence is symbol 0, "a" is 1 and "b" is 2;
  // the appended context symbols continue at 3.
  const char* names[] = {"si", "a", "b"};
  CQxPhonemeInventory phonemes(names, 3);
  CQxRecSymInventory symbols(&phonemes);
  symbols.AppendSymbol(2, -1, 3);  // 3: "a" at a word start before "b"
  symbols.AppendSymbol(3, 2, -1);  // 4: "b" after "a" at a word end
  return symbols;
}

TEST(RecSymShape, MonophonesFallbacksAndStates) {
  const CQxRecSymInventory symbols = MakeInventory();
  EXPECT_EQ(symbols.NumberOfMonophones(), 3u);
  EXPECT_EQ(symbols.GetSilenceSymbol(), 0u);
  // Silence has one segment and last state 0; the others have three segments of two states each,
  // so their last state is 3 * 2 - 1 = 5. A monophone falls back to itself and a context symbol to
  // the monophone of its own phoneme: symbol 4, made from phoneme 3, falls back to 2.
  constexpr struct { unsigned long id, fallback, segments, last_state, composition; } kSymbols[] = {
      {0, 0, 1, 0, 1}, {1, 1, 3, 5, 1}, {2, 2, 3, 5, 1}, {3, 1, 3, 5, 0}, {4, 2, 3, 5, 0},
  };
  for (const auto& c : kSymbols) {
    SCOPED_TRACE(c.id);
    const CQxRecognitionSymbol* s = symbols.GetSymbolPtr(c.id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetID(), c.id);
    EXPECT_EQ(s->GetFallBackID(), c.fallback);
    EXPECT_EQ(s->GetSegCount(), c.segments);
    EXPECT_EQ(s->GetLastState(), c.last_state);
    EXPECT_EQ(s->GetCompositionFlags(), c.composition);
    // Segment ids are spaced three per symbol, also for silence with its single segment, so symbol
    // 4 owns 12 to 14.
    EXPECT_EQ(s->GetSegID(0, 0), c.id * 3);
  }
  EXPECT_EQ(symbols.GetSymbolPtr(5), nullptr);
  const CQxRecSymInventory copy = symbols;  // copies keep their own fallback links
  EXPECT_EQ(copy.GetSymbolPtr(4)->GetFallBackRef(), copy.GetSymbolPtr(2));
}

TEST(RecSymShape, PhonemeSequencesBecomeContextSymbolsWhereKnown) {
  const CQxRecSymInventory symbols = MakeInventory();
  // A neighbour missing at either end of the sequence counts as -1. For {2, 3}, phoneme 2 looks
  // for (2, -1, 3) and finds symbol 3, and phoneme 3 looks for (3, 2, -1) and finds 4. For {3, 2}
  // neither context exists, so the monophones 2 and 1 are used.
  const struct { const char* name; std::vector<signed char> phonemes; std::vector<unsigned long> want; unsigned long ok; } kCases[] = {
      {"known contexts", {2, 3}, {3, 4}, 1},
      {"unknown contexts fall to monophones", {3, 2}, {2, 1}, 1},
      {"silence is always its monophone", {1, 2, 3, 1}, {0, 1, 2, 0}, 1},
      {"empty", {}, {}, 1},
      {"phoneme without a symbol", {2, 9}, {}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxPhonemeSequence seq(c.phonemes.data(), static_cast<unsigned long>(c.phonemes.size()));
    CQxChunkScalarValueList<unsigned long> out;
    // The old entry must vanish from the output, both on success and when phoneme 9 makes the
    // mapping fail.
    const unsigned long poison = 77;
    out.Add(&poison, 1);
    EXPECT_EQ(symbols.PhonSequ2SymSequ(seq, out), c.ok);
    ASSERT_EQ(out.Length(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(out.Get(i), c.want[i]) << i;
  }
}

TEST(RecSymShape, AttachedDummySegmentsFallBackToTheMonophone) {
  CQxRecSymInventory symbols = MakeInventory();
  // One segment less than the symbols need is refused as a whole, and no references stay attached.
  CQxAcousticalReferences too_few(symbols.GetNumOfSegments() - 1);
  EXPECT_EQ(symbols.AttachSegments(too_few), 0u);
  EXPECT_EQ(symbols.GetAttachedReferences(), nullptr);

  CQxAcousticalReferences refs(symbols.GetNumOfSegments());
  // A segment without prototypes counts as a dummy, so each one gets a prototype first; then only
  // the segment marked below takes the fallback path.
  for (unsigned long s = 0; s < refs.GetNumOfSegments(); ++s) refs.GetSegmentPtr(s)->SetNumberProtos(1);
  refs.GetSegmentPtr(4 * 3 + 1)->SetDummyProto();  // symbol 4, segment 1
  ASSERT_EQ(symbols.AttachSegments(refs), 1u);
  const CQxRecognitionSymbol* s = symbols.GetSymbolPtr(4);
  EXPECT_EQ(s->GetSegID(0, 1), 12u);
  // With 1 as second argument a dummy segment is replaced by the same position in the fallback
  // symbol: segment 13 of symbol 4 becomes 2 * 3 + 1 = 7. With 0 the symbol's own segment is
  // returned even when it is a dummy.
  EXPECT_EQ(s->GetSegID(1, 1), 2u * 3 + 1);  // the fallback's own segment 1
  EXPECT_EQ(s->GetSegID(1, 0), 13u);
  EXPECT_EQ(s->GetSegRef(2), refs.GetSegmentPtr(14));
  EXPECT_EQ(s->GetSegRef(1, 1), refs.GetSegmentPtr(2 * 3 + 1)) << "the fall-back rule";
  EXPECT_EQ(s->GetSegRef(1, 0), refs.GetSegmentPtr(13));
  // Now the fallback is a dummy too. Symbol 2 falls back to itself, so the search has to end there
  // and return segment 7.
  refs.GetSegmentPtr(2 * 3 + 1)->SetDummyProto();
  EXPECT_EQ(s->GetSegRef(1, 1), refs.GetSegmentPtr(2 * 3 + 1)) << "a dummy naming itself is the result";
  symbols.ConvertForDistanceCalc(1);
  EXPECT_NE(refs.GetProtoPtr(0), nullptr);
  symbols.UndoConvertForDistanceCalc();
  EXPECT_EQ(refs.GetProtoPtr(0), nullptr);
}

TEST(RecSymShape, PhonemeListsFollowTheSameContextRuleAsSingleSequences) {
  const CQxRecSymInventory symbols = MakeInventory();
  // The sequences cover a known context, silence at both ends and a single phoneme; each result in
  // the list must equal what PhonSequ2SymSequ gives for that sequence alone.
  const std::vector<std::vector<signed char>> kSequences = {{2, 3}, {1, 3, 2, 1}, {3}};
  CQxPhonemeSequenceList list;
  for (const auto& p : kSequences) list.AppendCopy(CQxPhonemeSequence(p.data(), static_cast<unsigned long>(p.size())));
  CQxSymSequenceList out;
  ASSERT_EQ(symbols.PhonemeSeqListToRecSymSeqList(list, out), 1u);
  ASSERT_EQ(out.Length(), kSequences.size());
  for (unsigned long i = 0; i < out.Length(); ++i) {
    SCOPED_TRACE(i);
    CQxChunkScalarValueList<unsigned long> single;
    ASSERT_EQ(symbols.PhonSequ2SymSequ(*list.Get(i), single), 1u);
    EXPECT_TRUE(out.Get(i) == single);
  }
  const signed char bad[] = {2, 9};
  list.AppendCopy(CQxPhonemeSequence(bad, 2));
  // One bad sequence refuses the whole list, although the first three can be mapped, and out also
  // loses the three results of the earlier call.
  EXPECT_EQ(symbols.PhonemeSeqListToRecSymSeqList(list, out), 0u);
  EXPECT_EQ(out.Length(), 0u) << "a refused list leaves no partial result";
}

// Training references of the test: one view per segment of a plain set of references.
class TestTrainReferences : public CQxAcousticalReferencesBase {
 public:
  // The call builds the views. Being made from the constructor, it runs this class's own version
  // of the virtual method.
  explicit TestTrainReferences(unsigned long segments) : m_references(segments) { ReallocateArray(segments); }
  void ReallocateArray(unsigned long segments) override {
    m_references.SetNumOfSegments(segments);
    // The old views hold plain pointers to segments of m_references, so they are dropped and built
    // anew after each resize. This also invalidates view pointers handed out before.
    m_views.clear();
    for (unsigned long s = 0; s < segments; ++s)
      m_views.push_back(std::make_unique<CQxSegmentBase>(m_references.GetSegmentPtr(s)));
  }
  CQxSegmentBase* GetBaseSegmentPtr(unsigned long segment) override {
    return segment < m_views.size() ? m_views[segment].get() : nullptr;
  }
  CQxAcousticalReferences m_references;
  std::vector<std::unique_ptr<CQxSegmentBase>> m_views;
};

TEST(RecSymShape, TrainingSegmentsAreBoundAndLearnTheirComposition) {
  CQxRecSymInventory symbols = MakeInventory();
  TestTrainReferences too_few(symbols.GetNumOfSegments() - 1);
  EXPECT_EQ(symbols.AttachTrainSegments(too_few), 0u);
  EXPECT_EQ(symbols.GetSymbolPtr(0)->GetTrainSegRef(0), nullptr) << "a refused binding binds nothing";

  TestTrainReferences train(symbols.GetNumOfSegments());
  ASSERT_EQ(symbols.AttachTrainSegments(train), 1u);
  EXPECT_EQ(symbols.GetSymbolPtr(4)->GetTrainSegRef(2), train.m_views[14].get());
  // Symbol 4 has segments 0 to 2, so position 3 gives null.
  EXPECT_EQ(symbols.GetSymbolPtr(4)->GetTrainSegRef(3), nullptr);
  symbols.SetCompositionFlags();
  // Segments 0, 3 and 8 belong to the monophones 0, 1 and 2 and receive flag 1; segments 9 and 14
  // belong to the context symbols 3 and 4, whose flags are 0.
  constexpr struct { unsigned long segment, flags; } kFlags[] = {{0, 1}, {3, 1}, {8, 1}, {9, 0}, {14, 0}};
  for (const auto& c : kFlags) {
    SCOPED_TRACE(c.segment);
    EXPECT_EQ(train.m_views[c.segment]->GetCompositionFlags(), c.flags);
  }
}

TEST(SegmentBase, AppendAndRemovePrototypesKeepTheirRecords) {
  CQxRcgSegment segment;
  CQxSegmentBase view(&segment);
  uint16_t mean[CQxRcgSegment::kDimension];
  for (uint16_t p = 0; p < 3; ++p) {
    // Prototype p gets mean 1000 * (p + 1), weight 10 + p and hit count 100 + p, so each record
    // can be recognised after a move.
    std::fill(std::begin(mean), std::end(mean), static_cast<uint16_t>(1000 * (p + 1)));
    EXPECT_EQ(view.AppendProto(mean, 10 + p), p);
    segment.SetHitCount(p, 100 + p);
  }
  view.RemoveProto(1);
  view.RemoveProto(7);  // past the end: nothing
  ASSERT_EQ(segment.GetNumberProtos(), 2u);
  // Removing index 1 moves the third prototype into its place, and mean 3000, weight 12 and hit
  // count 102 must arrive there together.
  EXPECT_EQ(segment.GetFpProtos()[CQxRcgSegment::kDimension], 3000u);
  EXPECT_EQ(segment.GetWeights()[1], 12u);
  EXPECT_EQ(segment.GetHitCount(1), 102u);
  view.SetRcgSegmentSize(0);
  EXPECT_TRUE(segment.IsDummyProto());
}

}  // namespace
