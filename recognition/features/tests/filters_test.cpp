// The long-term-spectrum, scaling and LDA filters against references, their edge frames, their
// refusals, and their behaviour when the input pauses (a push source waiting for audio).
#include <gtest/gtest.h>

#include "recognition/features/ftcalc_cepstral.h"
#include "recognition/features/ftcalc_bands.h"
#include "recognition/features/ftfilter_long_term_bands.h"
#include "recognition/features/lda_feature_filter.h"
#include "recognition/features/scaling_feature_filter.h"
#include "recognition/features/tests/feature_test_support.h"

namespace {

using Frames = std::vector<std::vector<double>>;

// The generator is seeded by the caller, so one set of arguments gives the same frames on each
// call and a failing case can be repeated. With values in -40 to 40 a second difference can reach
// 160, beyond the 127 at which LtsReference clips some components.
std::vector<std::vector<float>> RandomFrames(int count, int dimension, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-40, 40);
  std::vector<std::vector<float>> frames(count, std::vector<float>(dimension));
  for (auto& f : frames)
    for (float& v : f) v = value(random);
  return frames;
}

// Long-term-spectrum outputs of 31-value frames, one per frame: each normalised by the mean of up to
// 601 frames up to 50 after it (an input of fewer frames by the mean of all).
Frames LtsReference(const std::vector<std::vector<float>>& x, unsigned long dimension) {
  // Signed counts are needed because the code below forms t - 3 and taken - 601, which go negative
  // near the start.
  const long long count = static_cast<long long>(x.size());
  Frames out;
  // Frames before the start or past the end count as zeros here, unlike in the LDA filter, where
  // the edge frame is repeated.
  auto at = [&](long long t, int k) { return t < 0 || t >= count ? 0.0 : static_cast<double>(x[t][k]); };
  auto limit = [](double v) { return std::clamp(v, -128.0, 127.0); };
  for (long long t = 0; t < count; ++t) {
    // The window is [first, taken). Frame 0 of a long input uses frames 0 to 50; frame 600 has
    // taken = 651 and first = 50, so frames 50 to 650. Near the end taken stops at count, so the
    // last 51 frames of an input share one mean.
    const long long taken = std::min(t + 51, count), first = std::max(0LL, taken - 601);
    std::vector<double> mean(31);
    for (int k = 0; k < 31; ++k) {
      double sum = 0;
      for (long long i = first; i < taken; ++i) sum += x[i][k];
      // The 1 added to the sum is part of the expected result and shows most on short inputs: with
      // a single frame the mean is x + 1, so each mean-normalised component comes out as -1.
      mean[k] = (sum + 1) / static_cast<double>(taken - first);
    }
    // A second difference needs the frame three ahead. The last three frames don't have one and
    // give 0.
    const bool after = t + 3 < count;
    std::vector<double> v;
    // Layout of 63: 31 normalised values, then 16 first differences and 16 second differences
    // taken from the even components 0 to 30. No component is clipped in this layout.
    if (dimension == 63) {
      for (int k = 0; k < 31; ++k) v.push_back(at(t, k) - mean[k]);
      for (int j = 0; j <= 30; j += 2) v.push_back(at(t, j) - at(t - 3, j));
      for (int j = 0; j <= 30; j += 2) v.push_back(after ? at(t + 3, j) - 2 * at(t, j) + at(t - 3, j) : 0.0);
    } else {
      // Layout of 32: 15 normalised even components, component 30 normalised, 14 first
      // differences, the difference of component 30, and its second difference. Only the three
      // values made from component 30 are clipped.
      for (int i = 0; i < 15; ++i) v.push_back(at(t, 2 * i) - mean[2 * i]);
      v.push_back(limit(at(t, 30) - mean[30]));
      // The first three frames have no frame three back, so the difference is taken forward. The
      // sign h keeps it as later minus earlier: at t = 0 it is x[3] - x[0].
      const long long s = t >= 3 ? t - 3 : t + 3;
      const double h = t >= 3 ? 1 : -1;
      for (int i = 0; i < 14; ++i) v.push_back(h * (at(t, 2 * i) - at(s, 2 * i)));
      v.push_back(limit(h * (at(t, 30) - at(s, 30))));
      v.push_back(after ? limit(at(t + 3, 30) - 2 * at(t, 30) + at(t - 3, 30)) : 0.0);
    }
    out.push_back(v);
  }
  return out;
}

TEST(LtsFilter, MatchesTheReferenceInBothLayouts) {
  // Inputs shorter than the 51 frames the filter waits for (a short spoken word) end with their own mean.
  constexpr struct { int frames; unsigned long dimension; } kCases[] = {
      {700, 32}, {700, 63}, {51, 32}, {60, 63}, {50, 32}, {5, 63}, {1, 32}, {0, 32}};
  // The lengths sit around the limits of the window: 700 passes the 601-frame maximum, 51 just
  // fills the look-ahead, 50 falls one short, and 0 must give no frames at all.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, dimension " << c.dimension);
    auto frames = RandomFrames(c.frames, 31, 5);
    CQxFtFilterLTS_Spectral filter(new CQxListFeatureSource(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL), frames),
                                   CQxLtsFeatureDsc(CQxVectorTpl<float>(), c.dimension));
    EXPECT_EQ(filter.GetFeatureDescriptor().GetDimension(), c.dimension);
    QxExpectFramesNear(QxPullAll(&filter), LtsReference(frames, c.dimension), 1e-4);
  }
}

TEST(LtsFilter, OnlyASpectralInputIsAccepted) {
  CQxMemoryAudioSource audio("");
  const struct { const char* name; CQxFeatureSource* input; } kCases[] = {
      {"cepstral calculator", new CQxFtCalc_Cepstral(&audio)},
      {"scaling over spectral", new CQxScalingFeatureFilter(new CQxFtCalc_Spectral(&audio),
                                                            CQxScalingFeatureDsc(CQxVectorTpl<float>(31)))},
      {"no input", nullptr},
  };
  // The refusal is expected from the constructor itself, before any frame is pulled. The scaling
  // case has the right 31 components, so the check can't rest on the dimension alone.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      CQxFtFilterLTS_Spectral filter(c.input, CQxLtsFeatureDsc(CQxVectorTpl<float>(), 32));
      ADD_FAILURE() << "accepted";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), 0u);
      EXPECT_EQ(e.GetFunctionName(), "CQxFtFilterLTS_Spectral");
      EXPECT_EQ(e.GetAdditionalInfo(), "Invalid feature source");
    }
  }
}

// Pulls everything from a filter whose list input pauses every `step` frames; the frames must not
// depend on where the pauses fall.
std::vector<std::vector<float>> PullWithPauses(CQxFeatureSource* filter, CQxListFeatureSource* input, int step) {
  std::vector<std::vector<float>> frames;
  const unsigned long dimension = filter->GetFeatureDescriptor().GetDimension();
  CQxVectorTpl<float> frame;
  // Starting with nothing available also tests the filter before its first input frame: it must
  // yield nothing and still not report its end.
  input->available = 0;
  for (;;) {
    while (filter->GetNextFeature(&frame)) frames.emplace_back(frame.GetComponentPtr(), frame.GetComponentPtr() + dimension);
    // The check stands after the inner loop so that one more drain runs once the input has ended.
    // That drain collects the frames the filter was holding back for look-ahead.
    if (input->ended) break;
    EXPECT_FALSE(filter->IsEndOfFeatures());
    input->available += step;
    // The step may overshoot the frame count, as with 120 frames in steps of 50 (50, 100, 150).
    // The list source guards its own index, so this is harmless.
    if (input->available >= static_cast<std::size_t>(input->GetFeatureCount())) input->ended = true;
  }
  return frames;
}

TEST(Filters, PausedInputGivesTheSameFrames) {
  auto frames = RandomFrames(120, 31, 9);
  // The 93 rows are three stacked frames of 31 components, the 8 columns the output dimension.
  CQxMatrix<float> matrix(93, 8);
  for (unsigned long i = 0; i < 93 * 8; ++i) matrix.GetComponentPtr()[i] = static_cast<float>((i * 37 % 11) - 5) / 7;
  for (int step : {1, 2, 7, 50}) {
    SCOPED_TRACE(step);
    // The raw pointer is kept so that PullWithPauses can move `available` while the filter reads
    // from the same source.
    auto* lts_input = new CQxListFeatureSource(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL), frames);
    CQxFtFilterLTS_Spectral lts(lts_input, CQxLtsFeatureDsc(CQxVectorTpl<float>(), 32));
    QxExpectFramesNear(PullWithPauses(&lts, lts_input, step), LtsReference(frames, 32), 1e-4);

    auto* lda_input = new CQxListFeatureSource(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL), frames);
    CQxLdaFeatureFilter lda(lda_input, CQxLdaFeatureDsc(matrix));
    // The expected LDA output comes from a second filter whose input never pauses. Both do the
    // same arithmetic, so the comparison allows no tolerance, unlike the one against LtsReference.
    auto whole_input = std::make_unique<CQxListFeatureSource>(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL), frames);
    CQxLdaFeatureFilter whole(whole_input.release(), CQxLdaFeatureDsc(matrix));
    auto want = QxPullAll(&whole);
    Frames want_d;
    for (const auto& f : want) want_d.emplace_back(f.begin(), f.end());
    QxExpectFramesNear(PullWithPauses(&lda, lda_input, step), want_d, 0);
  }
}

TEST(ScalingFilter, MultipliesComponentwiseAndChecksItsLength) {
  CQxVectorTpl<float> scaling(3);
  scaling[0] = 2, scaling[1] = -1, scaling[2] = 0.5f;
  CQxScalingFeatureDsc descriptor(scaling);
  // The scaling descriptor also describes the list source, which needs it just for its dimension
  // of 3. The factors and products are exact in binary, for example 3 * 0.5 = 1.5, so the
  // tolerance can be 0.
  CQxScalingFeatureFilter filter(new CQxListFeatureSource(descriptor, {{1, 2, 3}, {-4, 0, 8}}), descriptor);
  QxExpectFramesNear(QxPullAll(&filter), {{2, -2, 1.5}, {-8, 0, 4}}, 0);
  try {
    CQxScalingFeatureFilter wrong(new CQxListFeatureSource(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL), {}), descriptor);
    ADD_FAILURE() << "a 3-component scaling over 31-component frames was accepted";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetAdditionalInfo(), "Invalid feature source");
  }
}

// LDA over 2-component frames with a matrix that copies the stack: the output shows the stack.
TEST(LdaFilter, StacksNeighboursWithTheEdgeFramesRepeated) {
  // Six rows make room for three frames of 2 components. Only the diagonal is written, so the test
  // relies on a new matrix being zero elsewhere.
  CQxMatrix<float> identity(6, 6);
  for (unsigned long i = 0; i < 6; ++i) identity(i, i) = 1;
  // Used here as a descriptor of dimension 2; no scaling takes place.
  CQxScalingFeatureDsc two(CQxVectorTpl<float>(2));
  const struct { const char* name; std::vector<std::vector<float>> in; Frames want; } kCases[] = {
      {"single frame", {{1, 2}}, {{1, 2, 1, 2, 1, 2}}},
      {"three frames", {{1, 2}, {3, 4}, {5, 6}}, {{1, 2, 1, 2, 3, 4}, {1, 2, 3, 4, 5, 6}, {3, 4, 5, 6, 5, 6}}},
      {"no frames", {}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxLdaFeatureFilter lda(new CQxListFeatureSource(two, c.in), CQxLdaFeatureDsc(identity));
    QxExpectFramesNear(QxPullAll(&lda), c.want, 0);
    CQxVectorTpl<float> frame;
    EXPECT_FALSE(lda.GetNextFeature(&frame));  // stays at its end
    // Reset has to rewind the source as well as empty the stack, or the second pull would come out
    // short or begin with old neighbours.
    lda.Reset();
    QxExpectFramesNear(QxPullAll(&lda), c.want, 0);
  }
}

TEST(LdaFilter, NewSourceStartsOver) {
  CQxMatrix<float> identity(3, 3);
  for (unsigned long i = 0; i < 3; ++i) identity(i, i) = 1;
  CQxScalingFeatureDsc one(CQxVectorTpl<float>(1));
  CQxLdaFeatureFilter lda(new CQxListFeatureSource(one, {{1}, {2}, {3}}), CQxLdaFeatureDsc(identity));
  CQxVectorTpl<float> frame;
  // Giving the first frame needs its right neighbour, so by now the filter has read at least two
  // frames of the old source. If any stayed in the stack, the first output below would not be 7,
  // 7, 8.
  ASSERT_TRUE(lda.GetNextFeature(&frame));
  lda.SetFeatureSource(new CQxListFeatureSource(one, {{7}, {8}}));
  QxExpectFramesNear(QxPullAll(&lda), {{7, 7, 8}, {7, 8, 8}}, 0);
}

TEST(LdaFilter, ProjectsThroughTheMatrixAndChecksItsRows) {
  // Each matrix row weights one component of the stack, each column gives one output component.
  // Distinct weights 1 to 6 show up a swapped or shifted stack.
  CQxMatrix<float> matrix(6, 1);
  for (unsigned long i = 0; i < 6; ++i) matrix(i, 0) = static_cast<float>(i + 1);
  CQxScalingFeatureDsc two(CQxVectorTpl<float>(2));
  CQxLdaFeatureFilter lda(new CQxListFeatureSource(two, {{1, 0}, {0, 1}}), CQxLdaFeatureDsc(matrix));
  // [1 0 1 0 0 1] . [1..6] = 1 + 3 + 6;  [1 0 0 1 0 1] . [1..6] = 1 + 4 + 6
  QxExpectFramesNear(QxPullAll(&lda), {{10}, {11}}, 0);
  try {
    // Frames of 31 components would need 3 * 31 = 93 rows.
    CQxLdaFeatureFilter wrong(new CQxListFeatureSource(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL), {}),
                              CQxLdaFeatureDsc(matrix));
    ADD_FAILURE() << "a 6-row matrix over 31-component frames was accepted";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetAdditionalInfo(), "Invalid feature source");
  }
}

TEST(SuperFrame, ShiftsFramesInFromTheRight) {
  CQxSuperFrameTempl<float> super;
  super.SetSize(2, 3);
  CQxVectorTpl<float> a(2), b(2);
  a[0] = 1, a[1] = 2, b[0] = 3, b[1] = 4;
  // Each frame enters on the right and moves the others left. After two frames in a stack of
  // three, the oldest place still holds its initial zeros.
  super << a << b;
  const float want[] = {0, 0, 1, 2, 3, 4};
  for (unsigned long i = 0; i < 6; ++i) EXPECT_EQ(super.GetRow()[i], want[i]) << i;
  CQxSuperFrameTempl<float> packed;
  packed.SetSize(32, 2);
  CQxVector<unsigned char, 32> bytes;
  // The value 200 checks that bytes are widened as unsigned; read as signed it would be -56. The
  // newest frame fills the second half of the row, so byte 0 lands at 32 and byte 31 at 63.
  bytes[0] = 200, bytes[31] = 7;
  packed << bytes;
  EXPECT_EQ(packed.GetRow()[32], 200.0f);
  EXPECT_EQ(packed.GetRow()[63], 7.0f);
  // Assigning, unlike shifting, replaces the contents and the size: the 32 by 2 stack becomes one
  // frame of 2 components.
  packed = a;
  EXPECT_EQ(packed.GetFrameCount(), 1u);
  EXPECT_EQ(packed.GetRow().Length(), 2u);
}

}  // namespace
