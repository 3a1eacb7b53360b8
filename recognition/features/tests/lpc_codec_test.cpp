// Prediction arithmetic against direct solutions, and the codec frame's bit fields.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "recognition/features/codec_frame.h"
#include "recognition/features/lpc_cepstrum.h"

namespace {

// Solves the normal equations sum_j a[j] r[|i-j|] = r[i] by Gaussian elimination (the oracle).
std::vector<double> SolveNormalEquations(const double* r, int order) {
  // One extra column holds the right-hand side, so the row operations carry it along.
  std::vector<std::vector<double>> m(order, std::vector<double>(order + 1));
  for (int i = 0; i < order; ++i) {
    for (int j = 0; j < order; ++j) m[i][j] = r[std::abs(i - j)];
    // Predictor coefficients count from 1 while the rows count from 0, so row i has r[i + 1] on
    // its right.
    m[i][order] = r[i + 1];
  }
  for (int c = 0; c < order; ++c) {
    // Taking the largest entry left in the column as pivot limits rounding error. The matrix must
    // be non-singular: an all-zero r would divide by 0, so silence is tested without this oracle.
    int pivot = c;
    for (int i = c + 1; i < order; ++i)
      if (std::fabs(m[i][c]) > std::fabs(m[pivot][c])) pivot = i;
    std::swap(m[c], m[pivot]);
    // Rows above the pivot are cleared too, not just those below. The matrix ends up diagonal, and
    // each unknown is one division with no back substitution.
    for (int i = 0; i < order; ++i) {
      if (i == c) continue;
      const double f = m[i][c] / m[c][c];
      for (int j = c; j <= order; ++j) m[i][j] -= f * m[c][j];
    }
  }
  std::vector<double> a(order + 1, 0.0);
  for (int i = 0; i < order; ++i) a[i + 1] = m[i][order] / m[i][i];
  return a;
}

TEST(Lpc, LevinsonDurbinSolvesTheNormalEquations) {
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0, 1);
  std::vector<double> x(400);
  double y1 = 0, y2 = 0;
  for (double& v : x) {  // a resonant second-order process
    // The recursion uses the true coefficients 1.6 and -0.8, which the predictor should roughly
    // recover.
    v = 1.6 * y1 - 0.8 * y2 + noise(random);
    y2 = y1, y1 = v;
  }
  double r[kQxLpcOrder + 1], a[kQxLpcOrder + 1];
  QxAutocorrelation(x.data(), 400, kQxLpcOrder, r);
  double direct = 0;
  // Lag 3 is summed directly, with no window and no division by the length, which pins down the
  // scale QxAutocorrelation must use.
  for (int n = 3; n < 400; ++n) direct += x[n] * x[n - 3];
  EXPECT_NEAR(r[3], direct, 1e-9 * std::fabs(direct));
  QxLevinsonDurbin(r, kQxLpcOrder, a);
  std::vector<double> want = SolveNormalEquations(r, kQxLpcOrder);
  // The tight bound compares two solutions of the same equations. The loose 0.2 below compares
  // with the process itself, which 400 noisy samples can only estimate.
  for (int k = 1; k <= kQxLpcOrder; ++k) EXPECT_NEAR(a[k], want[k], 1e-6) << k;
  EXPECT_NEAR(a[1], 1.6, 0.2);
  EXPECT_NEAR(a[2], -0.8, 0.2);
}

TEST(Lpc, SilenceGivesNoPredictor) {
  double r[kQxLpcOrder + 1] = {}, a[kQxLpcOrder + 1];
  // With r[0] = 0 the recursion has no energy to divide by, so the zeros must be written
  // explicitly. The poison shows whether they are.
  for (double& v : a) v = 99;  // poison
  QxLevinsonDurbin(r, kQxLpcOrder, a);
  for (int k = 1; k <= kQxLpcOrder; ++k) EXPECT_EQ(a[k], 0.0) << k;
}

TEST(Lpc, StepUpUndoesTheReflectionsOfLevinson) {
  // Levinson's reflection coefficients are the last coefficient of each order's predictor.
  const double r[] = {10, 7, 4, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  double a[kQxLpcOrder + 1], k[kQxLpcOrder + 1], stepped[kQxLpcOrder + 1];
  // Levinson-Durbin is run once per order to collect the last coefficients. k and the predictors
  // count from 1; element 0 is not compared. The list r needs an entry for each lag up to
  // kQxLpcOrder.
  for (int order = 1; order <= kQxLpcOrder; ++order) {
    double partial[kQxLpcOrder + 1];
    QxLevinsonDurbin(r, order, partial);
    k[order] = partial[order];
  }
  QxLevinsonDurbin(r, kQxLpcOrder, a);
  QxStepUp(k, kQxLpcOrder, stepped);
  for (int n = 1; n <= kQxLpcOrder; ++n) EXPECT_NEAR(stepped[n], a[n], 1e-9) << n;
}

TEST(Lpc, CepstrumOfAFirstOrderPredictor) {
  // For a[1] = p alone the cepstrum is p^n / n before the lifter.
  double a[kQxLpcOrder + 1] = {0, 0.5}, c[kQxLpcOrder + 1];
  QxLpcToCepstrum(a, kQxLpcOrder, c);
  for (int n = 1; n <= kQxLpcOrder; ++n) {
    // The lifter is 1 + 10 sin(pi n / 20). For n = 2 the cepstrum 0.25 / 2 = 0.125 is multiplied
    // by about 4.09, giving about 0.511.
    const double lifter = 1 + 10 * std::sin(3.14159265358979 * n / 20);
    EXPECT_NEAR(c[n], std::pow(0.5, n) / n * lifter, 1e-12) << n;
  }
}

// Packs indexes into a codec frame (the inverse of the unpacking), MSB first after two skipped bits.
std::vector<unsigned char> EncodeFrame(const int* i, int energy) {
  // Several indexes share a field as digits of a mixed-radix number. In the first, i[0] = 36 and
  // i[3] = 7 give 36 * 14 + 7 = 511, which just fills 9 bits. The order of the fields is the order
  // in the bit stream.
  const struct { int width; unsigned value; } fields[] = {
      {9, static_cast<unsigned>(i[0] * 14 + i[3])},
      {15, static_cast<unsigned>(i[1] * 1155 + i[2] * 77 + i[7] * 7 + i[11])},
      {11, static_cast<unsigned>(i[4] * 156 + i[5] * 12 + i[6])},
      {6, static_cast<unsigned>(i[8] * 7 + i[12])},
      {9, static_cast<unsigned>(i[9] * 64 + i[10] * 8 + i[13])},
      {8, static_cast<unsigned>(i[14] * 36 + i[15] * 6 + i[16])},
      {8, static_cast<unsigned>(i[17] * 36 + i[18] * 6 + i[19])},
  };
  std::vector<unsigned char> frame(24, 0);
  frame[0] = 0xC0;  // the two skipped bits set: they must not matter
  // The fields take 66 bits, so they occupy bits 2 to 67 and end in byte 8, well clear of the
  // energy in byte 23.
  int bit = 2;
  for (const auto& f : fields)
    for (int b = f.width - 1; b >= 0; --b, ++bit)
      if ((f.value >> b) & 1) frame[bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
  frame[23] = static_cast<unsigned char>(energy);
  return frame;
}

TEST(CodecFrame, IndexesSurviveTheMixedRadixBitFields) {
  const int kFrames[][20] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {36, 28, 5, 7, 13, 1, 7, 0, 9, 7, 7, 0, 0, 7, 7, 0, 3, 7, 0, 3},  // every field at its largest
      {17, 3, 9, 2, 5, 1, 8, 4, 0, 3, 6, 2, 5, 1, 2, 0, 4, 3, 1, 2},
  };
  for (const auto& indexes : kFrames) {
    SCOPED_TRACE(indexes[0]);
    // The energy of -5 is stored as byte 251, so reading it back checks that it is treated as
    // signed.
    std::vector<unsigned char> frame = EncodeFrame(indexes, -5);
    int got[20];
    QxUnpackCodecIndexes(frame.data(), got);
    for (int n = 0; n < 20; ++n) EXPECT_EQ(got[n], indexes[n]) << n;
    EXPECT_EQ(QxCodecEnergy(frame.data()), -5);
  }
}

TEST(CodecFrame, ReflectionTableAndItsEnd) {
  // Index n selects table entry kOffsets[n] + index, and the entry T[x] is tanh((x - 21) / 8)
  // rounded to four decimals. With index 0 for n = 1 that is T[0], about -0.9896.
  constexpr int kOffsets[20] = {13, 0, 16, 12, 16, 13, 16, 14, 18, 16, 18, 17, 19, 17, 19, 18, 19, 17, 19, 18};
  int indexes[20] = {8};  // i0 = 8: T[21] = 0
  double k[21];
  ASSERT_TRUE(QxCodecReflection(EncodeFrame(indexes, 0).data(), k));
  EXPECT_EQ(k[1], 0.0);
  for (int n = 1; n < 20; ++n) EXPECT_EQ(k[n + 1], std::round(std::tanh((kOffsets[n] - 21) / 8.0) * 1e4) / 1e4) << n;
  indexes[0] = 35;  // 13 + 35 = 48: the last entry
  ASSERT_TRUE(QxCodecReflection(EncodeFrame(indexes, 0).data(), k));
  EXPECT_EQ(k[1], 0.9977);  // tanh(27 / 8)
  // 13 + 36 = 49 lies outside the table, yet 36 * 14 = 504 fits its 9-bit field. A frame can
  // therefore hold such an index, and the function must report it through its result.
  indexes[0] = 36;  // one past the table
  EXPECT_FALSE(QxCodecReflection(EncodeFrame(indexes, 0).data(), k));
}

}  // namespace
