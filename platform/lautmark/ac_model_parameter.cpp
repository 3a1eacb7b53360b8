/*
 * Compares the ten acoustic-model parameters and moves them to and from a binary stream. The
 * writer and the reader take the fields in the same order and widths, so a change to one side must
 * be made on the other.
 */
#include "platform/lautmark/ac_model_parameter.h"

#include <istream>
#include <ostream>

bool CQxAcModelParameter::operator==(const CQxAcModelParameter& o) const {
  // The two doubles are compared exactly, so a NaN in either makes an object unequal even to
  // itself.
  return m_lm_weight == o.m_lm_weight && m_self_loop == o.m_self_loop && m_forward == o.m_forward &&
         m_skip == o.m_skip && m_training_level == o.m_training_level && m_scaling == o.m_scaling &&
         m_pruning == o.m_pruning && m_speed == o.m_speed && m_full_level == o.m_full_level &&
         m_enrollment_level == o.m_enrollment_level;
}

std::ostream& operator<<(std::ostream& out, const CQxAcModelParameter& p) {
  QxWriteU16(out, p.m_lm_weight);
  QxWriteU32(out, p.m_self_loop);
  QxWriteU32(out, p.m_forward);
  QxWriteU32(out, p.m_skip);
  QxWriteU32(out, p.m_training_level);
  QxWriteF64(out, p.m_scaling);
  QxWriteU32(out, p.m_pruning);
  QxWriteF64(out, p.m_speed);
  QxWriteU32(out, p.m_full_level);
  QxWriteU32(out, p.m_enrollment_level);
  return out;
}

std::istream& operator>>(std::istream& in, CQxAcModelParameter& p) {
  // Values collect in a local object, and the chain stops at the first failed read, so p never
  // holds a mix.
  CQxAcModelParameter r;
  if (QxReadU16(in, &r.m_lm_weight) && QxReadU32(in, &r.m_self_loop) && QxReadU32(in, &r.m_forward) &&
      QxReadU32(in, &r.m_skip) && QxReadU32(in, &r.m_training_level) && QxReadF64(in, &r.m_scaling) &&
      QxReadU32(in, &r.m_pruning) && QxReadF64(in, &r.m_speed) && QxReadU32(in, &r.m_full_level) &&
      QxReadU32(in, &r.m_enrollment_level))
    p = r;
  return in;
}
