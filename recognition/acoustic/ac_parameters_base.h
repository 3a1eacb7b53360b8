// CQxAcParametersBase: the base of the stored parameter records of acoustic training and adaptation
// (the training and adaptation parameter sets, the MLLR and MAP records). The stream operators call
// the records' own Read and Write, so the store files every kind through the base.
#ifndef RECOGNITION_ACOUSTIC_AC_PARAMETERS_BASE_H
#define RECOGNITION_ACOUSTIC_AC_PARAMETERS_BASE_H

#include <iosfwd>

#include "platform/basalk/object.h"

class CQxAcParametersBase : public CQxObject {
 public:
  ~CQxAcParametersBase() override;
  // Reads the record as Write wrote it. A short stream sets failbit and keeps the fields read
  // before; a stream that is not the record throws CQxSeriousException (see each record).
  virtual std::istream& Read(std::istream& in) = 0;
  virtual std::ostream& Write(std::ostream& out) const = 0;
};

std::ostream& operator<<(std::ostream& out, const CQxAcParametersBase& parameters);
std::istream& operator>>(std::istream& in, CQxAcParametersBase& parameters);

#endif  // RECOGNITION_ACOUSTIC_AC_PARAMETERS_BASE_H
