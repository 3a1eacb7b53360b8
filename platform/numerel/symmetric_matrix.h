// CQxMatrixSymmetric<T>: a square matrix that is filled in its lower triangle (column <= row) and
// completed by BlowUp before it is used whole, as sums of outer products are gathered. Invert gives
// the inverse of the completed matrix by Gauss-Jordan elimination with partial pivoting, in double
// precision whatever T is.
#ifndef PLATFORM_NUMEREL_SYMMETRIC_MATRIX_H
#define PLATFORM_NUMEREL_SYMMETRIC_MATRIX_H

#include <cmath>
#include <utility>
#include <vector>

#include "platform/numerel/matrix.h"

template <typename T>
class CQxMatrixSymmetric : public CQxMatrix<T> {
 public:
  CQxMatrixSymmetric() = default;
  explicit CQxMatrixSymmetric(unsigned long size) : CQxMatrix<T>(size, size) {}
  CQxString GetObjectType() const override { return "CQxMatrixSymmetric"; }

  // Copies the lower triangle into the upper one.
  void BlowUp() {
    for (unsigned long i = 0; i < this->Rows(); ++i)
      for (unsigned long j = 0; j < i; ++j) (*this)(j, i) = (*this)(i, j);
  }
  // *inverse := the inverse of the (completed) matrix: true; false, *inverse unchanged, when a pivot
  // is exactly 0 (a singular matrix). A nearly singular matrix gives an inaccurate inverse; callers
  // check the product when they need to know.
  bool Invert(CQxMatrix<T>* inverse) const {
    const unsigned long n = this->Rows();
    std::vector<double> a(static_cast<std::size_t>(n) * n), b(static_cast<std::size_t>(n) * n, 0.0);
    for (unsigned long i = 0; i < n; ++i) {
      for (unsigned long j = 0; j < n; ++j) a[i * n + j] = (*this)(i, j);
      b[i * n + i] = 1.0;
    }
    for (unsigned long c = 0; c < n; ++c) {
      unsigned long pivot = c;
      for (unsigned long r = c + 1; r < n; ++r)
        if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
      if (a[pivot * n + c] == 0.0) return false;
      if (pivot != c)
        for (unsigned long j = 0; j < n; ++j) std::swap(a[c * n + j], a[pivot * n + j]), std::swap(b[c * n + j], b[pivot * n + j]);
      const double d = a[c * n + c];
      for (unsigned long j = 0; j < n; ++j) a[c * n + j] /= d, b[c * n + j] /= d;
      for (unsigned long r = 0; r < n; ++r) {
        if (r == c || a[r * n + c] == 0.0) continue;
        const double f = a[r * n + c];
        for (unsigned long j = 0; j < n; ++j) a[r * n + j] -= f * a[c * n + j], b[r * n + j] -= f * b[c * n + j];
      }
    }
    inverse->SetSize(n, n);
    for (unsigned long i = 0; i < n; ++i)
      for (unsigned long j = 0; j < n; ++j) (*inverse)(i, j) = static_cast<T>(b[i * n + j]);
    return true;
  }
};

#endif  // PLATFORM_NUMEREL_SYMMETRIC_MATRIX_H
