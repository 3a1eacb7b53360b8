// How the stored parameter records of acoustic training open: the kernel's version header, checked for
// the record's data name and an accepted version before any field is read.
#ifndef RECOGNITION_ACOUSTIC_RECORD_HEADER_H
#define RECOGNITION_ACOUSTIC_RECORD_HEADER_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk/qx_string.h"

// A record's identity and how a reader refuses a stream that is not that record.
struct QxRecordForm {
  const char* data_name;
  uint32_t first_version;  // oldest version the reader understands
  uint32_t version;        // the version the writer writes
  unsigned long error_code;
  const char* function;
  const char* class_name;
  const char* wrong_type;     // parameters of the exception for another data name (or no header)
  const char* wrong_version;  // parameters of the exception for a version outside the accepted ones
};

void QxWriteRecordHeader(std::ostream& out, const QxRecordForm& form);

// Reads the header and returns its version. A stream without a header, with another data name or
// with a version outside [first_version, version]: failbit set and CQxSeriousException (error_code,
// function, class_name, wrong_type or wrong_version, "") thrown. A stream that has already failed is
// left alone: 0 is returned, nothing is read.
uint32_t QxReadRecordHeader(std::istream& in, const QxRecordForm& form);

// As QxReadRecordHeader, but a stream without a header holds the oldest, headerless form: 0 is
// returned and the stream stands where it stood.
uint32_t QxReadRecordHeaderOrNone(std::istream& in, const QxRecordForm& form);

#endif  // RECOGNITION_ACOUSTIC_RECORD_HEADER_H
