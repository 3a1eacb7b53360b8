/*
 * Forwards both stream operators to the record's virtual Read or Write and returns that call's
 * stream.
 */
#include "recognition/acoustic/ac_parameters_base.h"

CQxAcParametersBase::~CQxAcParametersBase() = default;

std::ostream& operator<<(std::ostream& out, const CQxAcParametersBase& parameters) {
  return parameters.Write(out);
}

std::istream& operator>>(std::istream& in, CQxAcParametersBase& parameters) { return parameters.Read(in); }
