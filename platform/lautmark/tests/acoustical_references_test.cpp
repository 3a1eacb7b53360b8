// Acoustic references: stream forms and their bad-input paths, and the distance form derived from
// the master prototypes.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/lautmark/acoustical_references.h"

namespace {

// Builds the fixture of the stream tests: segments 0, 1 and 2 get 1, 2 and 3 prototypes, with
// values that differ between segments, so that a reader that mixes up records is noticed by
// SameReferences.
CQxAcousticalReferences MakeReferences() {
  CQxAcousticalReferences refs(3);
  refs.GetAcModelParameter().LanguageModelWeight() = 77;
  refs.GetAcModelParameter().RecognitionSpeed() = 12.5;
  refs.GetAcModelParameter().SkipPenalty() = 41;
  refs.GetGeneralInfo().TrainingTimeSet(123456);
  refs.GetGeneralInfo().IncrementNrTrainings();
  refs.GetTrainResult().SetNrDeletedProtos(4);
  refs.GetTrainResult().GetAdResults().Set(1, 2, 3, 4, 5);
  refs.GetFrontEndDescriptor().Append(CQxFeatureDescriptor(1));
  for (unsigned long s = 0; s < 3; ++s) {
    CQxRcgSegment* seg = refs.GetSegmentPtr(s);
    seg->SetFallBackID(s);
    seg->SetNumberProtos(s + 1);
    for (unsigned long p = 0; p <= s; ++p) {
      // The high byte varies with segment, prototype and component, and the low byte is the
      // component number. The largest value is (14 + 6 + 31) * 256 + 31 = 13087, so the cast to 16
      // bits loses nothing.
      for (unsigned k = 0; k < 32; ++k) seg->GetFpProtos()[p * 32 + k] = static_cast<uint16_t>((s * 7 + p * 3 + k) * 256 + k);
      seg->GetWeights()[p] = 10 + p;
      seg->SetHitCount(p, 100 * s + p);
      seg->SetMeanDistance(p, 5 + s);
    }
  }
  // Done after the prototypes are filled, so the fixture also holds a dummy that once had three
  // prototypes.
  refs.GetSegmentPtr(2)->SetDummyProto();
  return refs;
}

// Compares the parts the stream tests rely on, not every field. Of the adaptation results it takes
// only the mean window length, the last word of that record in the stream, where a shifted read
// would show.
bool SameReferences(const CQxAcousticalReferences& a, const CQxAcousticalReferences& b) {
  if (!(a.GetAcModelParameter() == b.GetAcModelParameter()) || !(a.GetGeneralInfo() == b.GetGeneralInfo()) ||
      a.GetNumOfSegments() != b.GetNumOfSegments() ||
      a.GetTrainResult().GetNrDeletedProtos() != b.GetTrainResult().GetNrDeletedProtos() ||
      a.GetTrainResult().GetAdResults().GetMeanWinLength() != b.GetTrainResult().GetAdResults().GetMeanWinLength() ||
      !a.GetFrontEndDescriptor().IsEqual(b.GetFrontEndDescriptor()))
    return false;
  // Both sides have the same number of segments here, since the test above has returned otherwise;
  // that keeps b's segment pointer within its range.
  for (unsigned long s = 0; s < a.GetNumOfSegments(); ++s)
    if (!a.GetSegmentPtr(s)->SameMaster(*b.GetSegmentPtr(s))) return false;
  return true;
}

std::string Image(const CQxAcousticalReferences& refs) {
  std::ostringstream out;
  out << refs;
  return out.str();
}

TEST(AcousticalReferencesStream, RoundTripKeepsEverythingAndIsUnconverted) {
  CQxAcousticalReferences refs = MakeReferences();
  // Converting before the write shows that the distance form does not travel with the stream: the
  // object read back must have no distance prototypes until it is converted itself.
  refs.ConvertForDistanceCalc(1);
  std::istringstream in(Image(refs));
  CQxAcousticalReferences back;
  in >> back;
  ASSERT_TRUE(in);
  EXPECT_TRUE(SameReferences(refs, back));
  EXPECT_EQ(back.GetProtoPtr(0), nullptr);
  EXPECT_TRUE(back.GetSegmentPtr(2)->IsDummyProto());
  EXPECT_FALSE(back.GetSegmentPtr(1)->IsDummyProto());
  // The sum is 0 for segment 0, 201 for segment 1 and 200 for segment 2, together 401; the counts
  // 201 and 202 of the dummy's other two prototypes no longer take part.
  EXPECT_EQ(back.GetHitCount(), 0u + (100 + 101) + 200);  // the dummy keeps its first prototype's count
}

TEST(AcousticalReferencesStream, BadInputFailsAndLeavesObjectUnchanged) {
  const std::string good = Image(MakeReferences());
  // Offsets: tag 0, version 4, then the fixed records and the front end; the segment count ends the
  // image of references without segments; the first segment's prototype count follows its fallback.
  CQxAcousticalReferences header_only = MakeReferences();
  header_only.SetNumOfSegments(0);
  // The offsets are measured on a real image rather than written as numbers, so they follow the
  // size of the header records. From the segment count, 4 bytes lead to the first segment's
  // fallback id and 8 to its prototype count.
  const size_t count_at = Image(header_only).size() - 4, protos_at = count_at + 8;
  struct Case {
    const char* name;
    size_t offset;  // where to patch (npos: truncate instead)
    uint32_t value;
    size_t truncate_to;
  };
  const Case kCases[] = {
      {"wrong tag", 0, 0x12345678, 0},
      {"unknown version", 4, 2, 0},
      {"segment count beyond limit", count_at, CQxAcousticalReferences::kMaxSegments + 1, 0},
      {"segment count beyond stream", count_at, 50000, 0},
      {"prototype count beyond limit", protos_at, CQxRcgSegment::kMaxPrototypes + 1, 0},
      {"prototype count huge", protos_at, 0xFFFFFFFF, 0},
      {"truncated in a prototype", std::string::npos, 0, protos_at + 40},
      {"truncated in the header", std::string::npos, 0, 30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string bytes = good;
    if (c.offset == std::string::npos) {
      bytes.resize(c.truncate_to);
    } else {
      // Patches the word in the little-endian order of the stream: 0x12345678 becomes the bytes 78
      // 56 34 12.
      for (int i = 0; i < 4; ++i) bytes[c.offset + i] = static_cast<char>(c.value >> (8 * i));
    }
    // One segment and a skip penalty of 999 both differ from the 3 segments and 41 in the image,
    // so even a partly applied read would show.
    CQxAcousticalReferences target(1);  // poison: must stay as it is
    target.GetAcModelParameter().SkipPenalty() = 999;
    std::istringstream in(bytes);
    in >> target;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(target.GetNumOfSegments(), 1u);
    EXPECT_EQ(target.GetAcModelParameter().SkipPenalty(), 999u);
  }
}

TEST(AcousticalReferencesDistanceForm, DerivedFromMeansAndIdempotentBothWays) {
  CQxAcousticalReferences refs(1);
  CQxRcgSegment* seg = refs.GetSegmentPtr(0);
  seg->SetNumberProtos(1);
  // The distance byte is the mean shifted right by 9, which is its high byte halved: 0x0200 gives
  // 1, 0x7FFF gives 63 and 0xFEFF gives 127. The values sit on both sides of the steps where the
  // byte or the top bit changes.
  const struct { uint16_t mean; uint8_t halved; bool top_bit; } kComponents[] = {
      {0x0000, 0, false}, {0x00FF, 0, false}, {0x0100, 0, false}, {0x0200, 1, false},
      {0x7FFF, 63, false}, {0x8000, 64, true}, {0xFEFF, 127, true}, {0xFFFF, 127, true},
  };
  uint32_t want_sum = 0, want_signature = 0;
  // The eight rows repeat four times over the 32 components. One pass adds 0 + 0 + 0 + 1 + 63 + 64
  // + 127 + 127 = 382, so the sum is 1528; rows 5 to 7 have the top bit, so the signature is
  // 0xE0E0E0E0.
  for (unsigned k = 0; k < 32; ++k) {
    const auto& c = kComponents[k % 8];
    seg->GetFpProtos()[k] = c.mean;
    want_sum += c.halved;
    if (c.top_bit) want_signature |= 1u << k;
  }
  // Each direction is called twice to show that a repeat changes nothing, and the second round
  // shows that the form can be built again after it was dropped.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    refs.ConvertForDistanceCalc(1);
    refs.ConvertForDistanceCalc(1);
    ASSERT_NE(refs.GetProtoPtr(0), nullptr);
    for (unsigned k = 0; k < 32; ++k) EXPECT_EQ(refs.GetProtoPtr(0)->byte[k], kComponents[k % 8].halved) << k;
    EXPECT_EQ(refs.GetMSBPtr(0)->sum, want_sum);
    EXPECT_EQ(refs.GetMSBPtr(0)->signature, want_signature);
    refs.UndoConvertForDistanceCalc();
    refs.UndoConvertForDistanceCalc();
    EXPECT_EQ(refs.GetProtoPtr(0), nullptr);
    EXPECT_EQ(seg->GetFpProtos()[6], 0xFEFF);  // the master copy is never touched
  }
}

TEST(AcousticalReferencesDistanceForm, FollowsChangedMeansOnReconversion) {
  CQxAcousticalReferences refs(1);
  refs.GetSegmentPtr(0)->SetNumberProtos(1);
  refs.ConvertForDistanceCalc(1);
  EXPECT_EQ(refs.GetProtoPtr(0)->byte[3], 0);
  refs.GetSegmentPtr(0)->GetFpProtos()[3] = 200 * 256;
  // There is no undo in between, so the conversion has to derive the bytes afresh although a
  // distance form already exists. The new mean 200 * 256 shifted right by 9 gives 100.
  refs.ConvertForDistanceCalc(1);
  EXPECT_EQ(refs.GetProtoPtr(0)->byte[3], 100);
}

TEST(AcousticalReferences, PastTheEndGivesNothing) {
  // Valid segment ids are 0 and 1, so 2 is the first one past the end and 7 lies well beyond it.
  CQxAcousticalReferences refs(2);
  EXPECT_EQ(refs.GetSegmentPtr(2), nullptr);
  EXPECT_EQ(refs.GetNumberProtos(7), 0u);
  EXPECT_EQ(refs.GetWeightPtr(7), nullptr);
  EXPECT_EQ(refs.GetMSBPtr(7), nullptr);
}

}  // namespace
