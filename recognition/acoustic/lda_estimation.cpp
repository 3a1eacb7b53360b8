/*
 * Gathers sums and products of stacked frames, overall and by class, and derives from them a
 * projection that favours total over within-class variance. Add changes the gathered state;
 * Estimate only reads it, so frames can be added and the estimate repeated. Estimate factors the
 * within-class covariance with Cholesky, applies SolveLower twice to get an ordinary symmetric
 * eigenvalue problem, lets Jacobi solve it and maps the sorted eigenvectors back.
 */
#include "recognition/acoustic/lda_estimation.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

using Square = std::vector<double>;  // n x n, row-major

// Cholesky factor L of a symmetric positive definite a (a = L L^T); false when a is not.
bool Cholesky(const Square& a, unsigned long n, Square* l) {
  l->assign(n * n, 0.0);
  for (unsigned long i = 0; i < n; ++i)
    for (unsigned long j = 0; j <= i; ++j) {
      double s = a[i * n + j];
      for (unsigned long k = 0; k < j; ++k) s -= (*l)[i * n + k] * (*l)[j * n + k];
      if (i == j) {
        // The limit is relative for diagonal elements above 1 and 1e-12 below that, so nearly
        // dependent components are refused before the square root. The negated comparison refuses
        // a NaN as well.
        if (!(s > 1e-12 * std::max(1.0, std::fabs(a[i * n + i])))) return false;
        (*l)[i * n + i] = std::sqrt(s);
      } else {
        (*l)[i * n + j] = s / (*l)[j * n + j];
      }
    }
  return true;
}

// m = L^-1 m, column by column.
void SolveLower(const Square& l, unsigned long n, Square* m) {
  for (unsigned long c = 0; c < n; ++c)
    for (unsigned long i = 0; i < n; ++i) {
      // Rows above i already hold results, so the solution can overwrite m in place as long as i
      // ascends.
      double s = (*m)[i * n + c];
      for (unsigned long k = 0; k < i; ++k) s -= l[i * n + k] * (*m)[k * n + c];
      (*m)[i * n + c] = s / l[i * n + i];
    }
}

// Eigenvalues (the diagonal of *a afterwards) and eigenvectors (the columns of *v) of a symmetric
// matrix by cyclic Jacobi rotations.
void Jacobi(Square* a, unsigned long n, Square* v) {
  Square& m = *a;
  v->assign(n * n, 0.0);
  for (unsigned long i = 0; i < n; ++i) (*v)[i * n + i] = 1;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0, diagonal = 0;
    for (unsigned long p = 0; p < n; ++p) {
      diagonal += m[p * n + p] * m[p * n + p];
      for (unsigned long q = p + 1; q < n; ++q) off += m[p * n + q] * m[p * n + q];
    }
    // Only the upper triangle is summed because the matrix stays symmetric. The sweep limit ends
    // the loop if this threshold is not reached.
    if (off <= 1e-24 * diagonal) return;
    for (unsigned long p = 0; p < n; ++p)
      for (unsigned long q = p + 1; q < n; ++q) {
        const double apq = m[p * n + q];
        if (apq == 0) continue;
        const double theta = (m[q * n + q] - m[p * n + p]) / (2 * apq);
        // This is the smaller root of t^2 + 2 theta t - 1 = 0, which zeroes element (p, q) with a
        // turn of at most 45 degrees. For equal diagonal elements theta is 0, t is 1, and c and s
        // are both about 0.707.
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (unsigned long k = 0; k < n; ++k) {
          const double kp = m[k * n + p], kq = m[k * n + q];
          m[k * n + p] = c * kp - s * kq;
          m[k * n + q] = s * kp + c * kq;
        }
        // Rotating the rows after the columns completes the similarity transform, which keeps the
        // eigenvalues.
        for (unsigned long k = 0; k < n; ++k) {
          const double pk = m[p * n + k], qk = m[q * n + k];
          m[p * n + k] = c * pk - s * qk;
          m[q * n + k] = s * pk + c * qk;
        }
        // The eigenvector matrix takes the column rotation only, so its column p stays paired with
        // diagonal element p.
        for (unsigned long k = 0; k < n; ++k) {
          const double kp = (*v)[k * n + p], kq = (*v)[k * n + q];
          (*v)[k * n + p] = c * kp - s * kq;
          (*v)[k * n + q] = s * kp + c * kq;
        }
      }
  }
}

}  // namespace

CQxLdaEstimation::CQxLdaEstimation(unsigned long dimension)
    : m_dimension(dimension), m_stack(3 * dimension), m_sum(m_stack, 0.0), m_products(m_stack) {}

void CQxLdaEstimation::Add(const double* stack, unsigned long label) {
  Class& c = m_classes[label];
  if (c.sum.empty()) c.sum.assign(m_stack, 0.0);
  c.frames += 1;
  m_frames += 1;
  for (unsigned long i = 0; i < m_stack; ++i) {
    c.sum[i] += stack[i];
    m_sum[i] += stack[i];
    // The products are symmetric, so the lower triangle is enough; Estimate reads it with j <= i
    // too.
    for (unsigned long j = 0; j <= i; ++j) m_products(i, j) += stack[i] * stack[j];
  }
}

bool CQxLdaEstimation::Estimate(unsigned long outputs, CQxMatrix<float>* projection, std::vector<double>* ratios,
                                std::string* error) const {
  const unsigned long n = m_stack;
  if (m_classes.size() < 2) return *error = "fewer than two classes", false;
  // For a dimension of 13 the stack has 39 components, so at least 78 frames are needed.
  if (m_frames < 2.0 * n) return *error = "too few frames", false;
  // An outputs value outside the range is clamped, not refused, so the projection can have another
  // number of columns than asked for.
  outputs = std::clamp<unsigned long>(outputs, 1, n);
  // Within-class and total covariance.
  Square within(n * n), total(n * n);
  for (unsigned long i = 0; i < n; ++i)
    for (unsigned long j = 0; j <= i; ++j) {
      double class_means = 0;
      // Subtracting each class's sum products over its frames leaves the scatter about the class
      // means. A class with the values 1 and 3 has products 10 and 4 x 4 / 2 = 8, which leaves 2.
      for (const auto& entry : m_classes) class_means += entry.second.sum[i] * entry.second.sum[j] / entry.second.frames;
      const double products = m_products(i, j);
      within[i * n + j] = within[j * n + i] = (products - class_means) / m_frames;
      total[i * n + j] = total[j * n + i] = (products - m_sum[i] * m_sum[j] / m_frames) / m_frames;
    }
  // within = L L^T; the eigenvectors u of L^-1 total L^-T give the directions L^-T u.
  Square l;
  if (!Cholesky(within, n, &l)) return *error = "no within-class spread in some direction", false;
  Square a = total;
  SolveLower(l, n, &a);
  Square transposed(n * n);
  // The first solve gave L^-1 total. Its transpose is total L^-T, so a second solve from the left
  // gives L^-1 total L^-T.
  for (unsigned long i = 0; i < n; ++i)
    for (unsigned long j = 0; j < n; ++j) transposed[i * n + j] = a[j * n + i];
  SolveLower(l, n, &transposed);
  a = transposed;
  Square v;
  Jacobi(&a, n, &v);
  std::vector<unsigned long> order(n);
  std::iota(order.begin(), order.end(), 0ul);
  // Only the indices are sorted; the eigenvalues in a and the columns of v stay where they are and
  // are reached through order.
  std::sort(order.begin(), order.end(), [&](unsigned long x, unsigned long y) { return a[x * n + x] > a[y * n + y]; });

  std::vector<std::vector<double>> directions(outputs, std::vector<double>(n));
  ratios->assign(outputs, 0.0);
  double spread = 0;
  for (unsigned long o = 0; o < outputs; ++o) {
    std::vector<double>& w = directions[o];
    // Back substitution for L^T w = u runs from the last row up, since w[i] needs the later
    // elements. The resulting direction has within-class variance 1, so its eigenvalue is its
    // total variance.
    for (unsigned long i = n; i-- > 0;) {
      double s = v[i * n + order[o]];
      for (unsigned long k = i + 1; k < n; ++k) s -= l[k * n + i] * w[k];
      w[i] = s / l[i * n + i];
    }
    (*ratios)[o] = a[order[o] * n + order[o]];
    spread += std::sqrt(std::max((*ratios)[o], 0.0));
  }
  spread /= outputs;
  double centre = 0;
  // These indices are the middle one of the three stacked frames.
  for (unsigned long k = m_dimension; k < 2 * m_dimension; ++k) centre += std::sqrt(std::max(total[k * n + k], 0.0));
  centre /= m_dimension;
  // One common factor keeps the within-class spread equal across outputs. If the centre frame's
  // mean deviation is 6 and the outputs' is 1.5, each direction is multiplied by 4.
  const double scale = spread > 0 ? centre / spread : 1;
  *projection = CQxMatrix<float>(n, outputs);
  for (unsigned long o = 0; o < outputs; ++o)
    for (unsigned long i = 0; i < n; ++i) (*projection)(i, o) = static_cast<float>(directions[o][i] * scale);
  return true;
}
