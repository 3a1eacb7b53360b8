// CQxMllrRegressionClass: the statistics of one MLLR regression class and its affine transform. Every
// frame aligned to a prototype of the class adds o ξᵀ to Z and ξ ξᵀ to G, o the frame's 32 values (byte
// − 128) and ξ = (ω, the prototype's 32 values) its extended mean; the transform W = Z G⁻¹ (32 × 33) then
// moves every prototype of the class: p' = W ξ, clipped to [−128, 127].
#ifndef RECOGNITION_ACOUSTIC_MLLR_REGRESSION_CLASS_H
#define RECOGNITION_ACOUSTIC_MLLR_REGRESSION_CLASS_H

#include <cstdint>
#include <memory>

#include "platform/basalk.h"
#include "platform/numerel.h"

class CQxMllrRegressionClass : public CQxObject {
 public:
  static constexpr unsigned long kDimension = 32;
  static constexpr unsigned long kExtended = kDimension + 1;
  // The largest element of G G⁻¹ − I that a usable inverse may leave.
  static constexpr double kInverseTolerance = 0.0001;

  CQxMllrRegressionClass();
  CQxString GetObjectType() const override { return "CQxMllrRegressionClass"; }

  // One frame (feature bytes) aligned to the prototype proto (u16 components), with offset omega.
  void Accumulate(const uint8_t features[32], const uint16_t proto[32], double omega);
  uint32_t GetFrameCount() const { return m_frames; }
  // Adds the other class's statistics; drops the transform.
  void Add(const CQxMllrRegressionClass& other);
  // Estimates the transform: 1, or 0 when G cannot be inverted accurately (the class then has no
  // usable transform).
  uint32_t CalculateT();
  // The transform that changes nothing (first column 0, W[k][k+1] = 1).
  void SetIdentityTransform();
  bool HasTransform() const { return m_transform_valid; }
  // Replaces the prototype by its transformed value; requires a transform. A component whose result is
  // not a number keeps its value.
  void TransformProto(uint16_t proto[32], double omega) const;
  const CQxMatrix<double>* GetTransform() const { return m_transform_valid ? m_transform.get() : nullptr; }

 private:
  uint32_t m_frames = 0;
  CQxMatrixSymmetric<double> m_g;
  CQxMatrix<double> m_z;
  std::unique_ptr<CQxMatrix<double>> m_transform;
  bool m_transform_valid = false;
};

#endif  // RECOGNITION_ACOUSTIC_MLLR_REGRESSION_CLASS_H
