// Matrix product, element-wise product and the stream form with its bad-input paths.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/numerel.h"

namespace {

// Small matrices are built, put through one operation and compared whole with operator==, which
// checks the sizes as well as the elements. Make fills them row by row through the raw element
// pointer, so values may hold at most rows x columns entries, and elements without an entry stay
// 0. The symmetric tests keep the order that the class needs: fill the lower triangle, call
// BlowUp, then Invert.
CQxMatrix<float> Make(unsigned long rows, unsigned long columns, std::initializer_list<float> values) {
  CQxMatrix<float> m(rows, columns);
  unsigned long i = 0;
  for (float v : values) m.GetComponentPtr()[i++] = v;
  return m;
}

TEST(Matrix, MadeWithSizesHoldsZeros) {
  CQxMatrix<double> m(2, 3);
  EXPECT_EQ(m.Rows(), 2u);
  EXPECT_EQ(m.Columns(), 3u);
  for (unsigned long i = 0; i < 6; ++i) EXPECT_EQ(m.GetComponentPtr()[i], 0.0);
  m(1, 2) = 5;
  m.SetSize(3, 1);
  EXPECT_EQ(m, CQxMatrix<double>(3, 1));
}

TEST(Matrix, ProductOfRowVectorAndMatrix) {
  // [1 2 3] x [[1 0], [0 1], [2 -1]] = [7 -1]
  CQxVectorTpl<float> row(3);
  row[0] = 1, row[1] = 2, row[2] = 3;
  CQxMatrix<float> right = Make(3, 2, {1, 0, 0, 1, 2, -1});
  CQxMatrix<float> product(7, 7);  // wrong size: the product resizes it
  QxMultiply<float>(row, right, &product);
  EXPECT_EQ(product, Make(1, 2, {7, -1}));
  // The same product object now grows from 1 x 2 to 2 x 2; its first element is 1 x 5 + 2 x 7 =
  // 19.
  QxMultiply<float>(Make(2, 2, {1, 2, 3, 4}), Make(2, 2, {5, 6, 7, 8}), &product);
  EXPECT_EQ(product, Make(2, 2, {19, 22, 43, 50}));
}

TEST(Matrix, DotMultAndScalarAssignment) {
  CQxMatrix<float> m = Make(1, 3, {1, 2, 3});
  m.DotMult(Make(1, 3, {2, 0.5f, -1}));
  EXPECT_EQ(m, Make(1, 3, {2, 1, -3}));
  m = 4.0f;
  EXPECT_EQ(m, Make(1, 3, {4, 4, 4}));
}

TEST(MatrixStream, RoundTripKeepsSizeAndBits) {
  CQxMatrix<float> f = Make(2, 2, {1.5f, -0.0f, 3e-30f, 7});
  CQxMatrix<double> d(1, 2);
  d(0, 0) = 1.0 / 3, d(0, 1) = -1e300;
  std::stringstream s;
  s << f << d;
  // Each matrix has an 8-byte header, followed here by four 4-byte floats and two 8-byte doubles,
  // 48 bytes in all.
  EXPECT_EQ(s.str().size(), 8u + 16 + 8 + 16);
  EXPECT_EQ(s.str().substr(0, 8), std::string("\x02\0\0\0\x02\0\0\0", 8));
  CQxMatrix<float> f2;
  CQxMatrix<double> d2;
  s >> f2 >> d2;
  EXPECT_TRUE(s);
  EXPECT_EQ(f2, f);
  EXPECT_EQ(d2, d);
}

TEST(MatrixStream, BadInputFailsAndLeavesMatrixUnchanged) {
  // The sizes are explicit because the bytes contain zeros, which would end a plain C string. The
  // second case announces 1 x 2 floats, 8 bytes, but only 4 follow its header.
  constexpr struct { const char* name; const char* bytes; std::size_t size; } kCases[] = {
      {"no header", "\x01\0", 2},
      {"one element short", "\x01\0\0\0\x02\0\0\0\0\0\x80\x3F", 12},
      {"huge sizes", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\0\0\0\0", 12},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(std::string(c.bytes, c.size));
    CQxMatrix<float> m = Make(1, 1, {42});
    in >> m;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(m, Make(1, 1, {42}));
  }
}

TEST(FixedVector, ZeroFilledValue) {
  CQxVector<unsigned char, 32> v;
  for (unsigned long i = 0; i < v.Size(); ++i) EXPECT_EQ(v[i], 0);
  CQxVector<unsigned char, 32> w = v;
  w[31] = 255;
  EXPECT_NE(w, v);
  EXPECT_EQ(sizeof(v), 32u);
}

TEST(MatrixSymmetric, InverseOfACompletedLowerTriangle) {
  // G = sum of outer products of 40 pseudo-random vectors of 33: symmetric positive definite.
  CQxMatrixSymmetric<double> g(33);
  uint32_t seed = 5;
  // A sum of fewer than 33 outer products has a rank below 33 and no inverse, so at least 33
  // vectors are needed.
  for (int n = 0; n < 40; ++n) {
    double v[33];
    // Unsigned arithmetic wraps, so every run gives the same sequence. The shift keeps the top 12
    // bits, 0 to 4095, which puts each component between -128 and just below -127: the first seed,
    // 1022226848, gives 974 / 4096 - 128, about -127.76.
    for (double& x : v) x = static_cast<double>((seed = seed * 1664525u + 1013904223u) >> 20) / 4096.0 - 128;
    for (unsigned long i = 0; i < 33; ++i)
      for (unsigned long j = 0; j <= i; ++j) g(i, j) += v[i] * v[j];
  }
  g.BlowUp();
  EXPECT_EQ(g(3, 20), g(20, 3));
  CQxMatrix<double> inverse, product;
  ASSERT_TRUE(g.Invert(&inverse));
  QxMultiply<double>(g, inverse, &product);
  for (unsigned long i = 0; i < 33; ++i)
    for (unsigned long j = 0; j < 33; ++j) EXPECT_NEAR(product(i, j), i == j ? 1.0 : 0.0, 1e-6) << i << "," << j;
}

TEST(MatrixSymmetric, SingularMatrixLeavesTheOutputAlone) {
  CQxMatrixSymmetric<double> g(3);
  g(0, 0) = 1, g(1, 0) = 2, g(1, 1) = 4;  // row 1 = 2 x row 0, row 2 all zero
  g.BlowUp();
  CQxMatrix<double> inverse(1, 1);
  inverse(0, 0) = 42;
  // Column 0 takes row 1 as pivot, and elimination turns row 0 into zeros. Column 1 then finds
  // only zeros to pivot on, so Invert returns before it resizes the 1 x 1 output.
  EXPECT_FALSE(g.Invert(&inverse));
  EXPECT_EQ(inverse(0, 0), 42.0);
}

}  // namespace
