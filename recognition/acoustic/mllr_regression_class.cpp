/*
 * Gathers least-squares sums for a group of prototypes and solves them for one affine transform.
 * Accumulate and Add feed m_g, m_z and m_frames, CalculateT turns the sums into m_transform, and
 * TransformProto applies that matrix to a prototype. m_transform_valid tells whether the stored
 * matrix may be used, so CalculateT must have returned 1, or SetIdentityTransform must have run,
 * before TransformProto.
 */
#include "recognition/acoustic/mllr_regression_class.h"

#include <cmath>
#include <new>

CQxMllrRegressionClass::CQxMllrRegressionClass() : m_g(kExtended), m_z(kDimension, kExtended) {}

void CQxMllrRegressionClass::Accumulate(const uint8_t features[32], const uint16_t proto[32], double omega) {
  double xi[kExtended];
  xi[0] = omega;
  // Brings the component to the scale of the feature values: 32768 becomes 0, 33024 becomes 1 and
  // 0 becomes -128.
  for (unsigned long i = 0; i < kDimension; ++i) xi[i + 1] = (static_cast<double>(proto[i]) - 32768) / 256;
  // G is symmetric, so only elements with j <= i are summed; CalculateT calls BlowUp on its copy
  // before inverting.
  for (unsigned long i = 0; i < kExtended; ++i)
    for (unsigned long j = 0; j <= i; ++j) m_g(i, j) += xi[i] * xi[j];
  for (unsigned long i = 0; i < kDimension; ++i) {
    const double o = static_cast<double>(features[i]) - 128;
    for (unsigned long j = 0; j < kExtended; ++j) m_z(i, j) += o * xi[j];
  }
  ++m_frames;
}

void CQxMllrRegressionClass::Add(const CQxMllrRegressionClass& other) {
  m_transform.reset();
  m_transform_valid = false;
  for (unsigned long i = 0; i < kExtended; ++i)
    for (unsigned long j = 0; j < kExtended; ++j) m_g(i, j) += other.m_g(i, j);
  for (unsigned long i = 0; i < kDimension; ++i)
    for (unsigned long j = 0; j < kExtended; ++j) m_z(i, j) += other.m_z(i, j);
  m_frames += other.m_frames;
}

uint32_t CQxMllrRegressionClass::CalculateT() {
  // Cleared first, so that an early return leaves GetTransform giving null although m_transform is
  // already allocated.
  m_transform_valid = false;
  try {
    m_transform = std::make_unique<CQxMatrix<double>>(kDimension, kExtended);
  } catch (const std::bad_alloc&) {
    throw CQxSeriousException(11, "CalculateT", "CQxMllrRegressionClass", "", "");
  }
  CQxMatrixSymmetric<double> g = m_g;
  g.BlowUp();
  CQxMatrix<double> inverse, check;
  if (!g.Invert(&inverse)) return 0;
  QxMultiply<double>(g, inverse, &check);
  for (unsigned long i = 0; i < kExtended; ++i)
    for (unsigned long j = 0; j < kExtended; ++j) {
      const double d = check(i, j) - (i == j ? 1.0 : 0.0);
      if (!(std::fabs(d) < kInverseTolerance)) return 0;  // also for NaN
    }
  QxMultiply<double>(m_z, inverse, m_transform.get());
  m_transform_valid = true;
  return 1;
}

void CQxMllrRegressionClass::SetIdentityTransform() {
  m_transform = std::make_unique<CQxMatrix<double>>(kDimension, kExtended);
  for (unsigned long k = 0; k < kDimension; ++k) (*m_transform)(k, k + 1) = 1.0;
  m_transform_valid = true;
}

void CQxMllrRegressionClass::TransformProto(uint16_t proto[32], double omega) const {
  // Holds the old components, because the loop below overwrites proto while later rows still need
  // them.
  double xi[kExtended];
  xi[0] = omega;
  for (unsigned long i = 0; i < kDimension; ++i) xi[i + 1] = (static_cast<double>(proto[i]) - 32768) / 256;
  const CQxMatrix<double>& w = *m_transform;
  for (unsigned long k = 0; k < kDimension; ++k) {
    double r = 0;
    for (unsigned long j = 0; j < kExtended; ++j) r += w(k, j) * xi[j];
    // Must come before the clipping: NaN fails both comparisons and would reach the integer cast.
    if (std::isnan(r)) continue;
    if (r < -128) r = -128;
    if (r > 127) r = 127;
    // With r at most 127 the result is at most 65280, which fits 16 bits; r = 0.5 gives 32896.
    proto[k] = static_cast<uint16_t>((r + 128) * 256 + 0.5);
  }
}
