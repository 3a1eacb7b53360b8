// A small stored type for the store tests: a text with its stream form, and switches that make its
// writer throw or fail the stream, as a broken object type would.
#ifndef RECOGNITION_STORE_TESTS_TEST_RECORD_H
#define RECOGNITION_STORE_TESTS_TEST_RECORD_H

#include <istream>
#include <ostream>
#include <stdexcept>

#include "platform/basalk.h"

struct TestRecord : public CQxObject {
  enum Fault { NONE, THROW_ON_WRITE, FAIL_STREAM_ON_WRITE, WRITE_HALF_THEN_THROW };
  TestRecord() = default;
  explicit TestRecord(const char* text, Fault fault = NONE) : text(text), fault(fault) {}
  CQxString text;
  Fault fault = NONE;
};

inline std::ostream& operator<<(std::ostream& out, const TestRecord& record) {
  switch (record.fault) {
    case TestRecord::THROW_ON_WRITE: throw std::runtime_error("writer broke");
    case TestRecord::FAIL_STREAM_ON_WRITE: out.setstate(std::ios::badbit); return out;
    case TestRecord::WRITE_HALF_THEN_THROW:
      out << CQxString("half");
      throw CQxSeriousException(1001, "operator<<", "TestRecord", "", "");
    case TestRecord::NONE: break;
  }
  return out << record.text;
}

inline std::istream& operator>>(std::istream& in, TestRecord& record) {
  CQxString text;
  if (in >> text) record.text = text;
  return in;
}

#endif  // RECOGNITION_STORE_TESTS_TEST_RECORD_H
