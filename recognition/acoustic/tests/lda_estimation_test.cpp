// The linear discriminant: classes that differ along one component of the centre frame give that
// direction first, with the largest variance ratio and the others near 1; the outputs keep the centre
// frame's spread; data that determines no discriminant is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "recognition/acoustic/lda_estimation.h"

namespace {

constexpr unsigned long kDimension = 2, kStack = 3 * kDimension;

// Stacks of independent unit noise; class c shifts the centre frame's first component by c x shift.
void Fill(CQxLdaEstimation* lda, int classes, double shift, int frames, uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 1);
  for (int n = 0; n < frames; ++n) {
    const int c = n % classes;
    double stack[kStack];
    for (double& x : stack) x = noise(random);
    stack[kDimension] += c * shift;
    lda->Add(stack, static_cast<unsigned long>(c));
  }
}

struct Estimated {
  bool ok = false;
  CQxMatrix<float> p;
  std::vector<double> ratios;
  std::string error;
};

Estimated Estimate(const CQxLdaEstimation& lda, unsigned long outputs) {
  Estimated e;
  e.ok = lda.Estimate(outputs, &e.p, &e.ratios, &e.error);
  return e;
}

double Project(const CQxMatrix<float>& p, unsigned long output, const double* stack) {
  double y = 0;
  for (unsigned long i = 0; i < kStack; ++i) y += p(i, output) * stack[i];
  return y;
}

TEST(LdaEstimationTest, FindsTheDirectionThatPartsTheClasses) {
  CQxLdaEstimation lda(kDimension);
  Fill(&lda, 2, 6.0, 4000, 1);
  const Estimated e = Estimate(lda, kStack);
  ASSERT_TRUE(e.ok) << e.error;
  const CQxMatrix<float>& p = e.p;
  const std::vector<double>& ratios = e.ratios;
  ASSERT_EQ(p.Rows(), kStack);
  ASSERT_EQ(p.Columns(), kStack);
  EXPECT_EQ(lda.Classes(), 2u);
  // Total over within variance along the shift: 1 + 6^2 / 4 = 10.
  EXPECT_NEAR(ratios[0], 10.0, 1.0);
  for (unsigned long o = 1; o < kStack; ++o) EXPECT_NEAR(ratios[o], 1.0, 0.15) << o;
  // The first output is the shifted component alone (either sign).
  const double shifted = std::fabs(p(kDimension, 0));
  for (unsigned long i = 0; i < kStack; ++i) {
    if (i != kDimension) {
      EXPECT_LT(std::fabs(p(i, 0)), 0.1 * shifted) << i;
    }
  }
  // Scaled so that the outputs' mean total deviation is the centre frame's: its components' total
  // deviations are sqrt(10) and 1; the outputs' sqrt(10) and five of 1, each times the within scale.
  const double centre = (std::sqrt(10.0) + 1) / 2, outputs = (std::sqrt(10.0) + 5) / 6;
  double unit[kStack] = {};
  unit[kDimension] = 1;
  EXPECT_NEAR(std::fabs(Project(p, 0, unit)), centre / outputs, 0.1);
}

TEST(LdaEstimationTest, KeepsTheBestOutputsOnly) {
  CQxLdaEstimation lda(kDimension);
  Fill(&lda, 3, 4.0, 3000, 2);
  const Estimated e = Estimate(lda, 2);
  ASSERT_TRUE(e.ok) << e.error;
  EXPECT_EQ(e.p.Columns(), 2u);
  ASSERT_EQ(e.ratios.size(), 2u);
  EXPECT_GT(e.ratios[0], 5.0);
  EXPECT_GE(e.ratios[0], e.ratios[1]);
}

TEST(LdaEstimationTest, RefusesWhatDeterminesNoDiscriminant) {
  struct Case {
    const char* name;
    int classes;
    int frames;
    bool constant;  // every stack the same
    const char* error;
  };
  const Case cases[] = {
      {"one class", 1, 1000, false, "fewer than two classes"},
      {"too few frames", 2, 2 * kStack - 1, false, "too few frames"},
      {"no spread", 2, 1000, true, "no within-class spread in some direction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQxLdaEstimation lda(kDimension);
    if (c.constant) {
      const double stack[kStack] = {1, 2, 3, 4, 5, 6};
      for (int n = 0; n < c.frames; ++n) lda.Add(stack, static_cast<unsigned long>(n % c.classes));
    } else {
      Fill(&lda, c.classes, 3.0, c.frames, 3);
    }
    const Estimated e = Estimate(lda, kStack);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.error, c.error);
  }
}

}  // namespace
