/*
 * Writes and checks the version header that opens a stored record. Both public readers go through
 * ReadHeader and differ only in what a missing header means: a refusal or the oldest form.
 */
#include "recognition/acoustic/record_header.h"

#include <istream>
#include <ostream>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/version_header.h"

namespace {
// Writer and reader build their headers with the same two numbers.
constexpr uint32_t kHeaderNumber1 = 54, kHeaderNumber2 = 1002;

[[noreturn]] void Refuse(std::istream& in, const QxRecordForm& form, const char* why) {
  in.setstate(std::ios::failbit);
  throw CQxSeriousException(form.error_code, form.function, form.class_name, why, "");
}

uint32_t ReadHeader(std::istream& in, const QxRecordForm& form, bool headerless_is_oldest) {
  // The 0 returned here equals the answer for a headerless record, so callers must look at the
  // stream's state to tell them apart.
  if (!in) return 0;
  CQxVersionHeader header(0, "UnknownData", kHeaderNumber1, kHeaderNumber2);
  try {
    in >> header;
  } catch (const CQxSeriousException& e) {
    // The kernel clears the stream and steps back when no header stands here.
    if (e.GetErrorCode() != kQxNoVersionHeader) throw;
    if (headerless_is_oldest) return 0;
    Refuse(in, form, form.wrong_type);
  }
  // The name is checked before the version, because a version number means nothing for another
  // kind of record.
  if (header.GetDataName() != form.data_name) Refuse(in, form, form.wrong_type);
  if (header.GetVersion() < form.first_version || header.GetVersion() > form.version)
    Refuse(in, form, form.wrong_version);
  return header.GetVersion();
}
}  // namespace

void QxWriteRecordHeader(std::ostream& out, const QxRecordForm& form) {
  out << CQxVersionHeader(form.version, form.data_name, kHeaderNumber1, kHeaderNumber2);
}

uint32_t QxReadRecordHeader(std::istream& in, const QxRecordForm& form) { return ReadHeader(in, form, false); }

uint32_t QxReadRecordHeaderOrNone(std::istream& in, const QxRecordForm& form) { return ReadHeader(in, form, true); }
