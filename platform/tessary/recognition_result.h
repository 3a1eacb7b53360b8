// CQxRecognitionResult: a delivered recognition result: the words on which the recognizer has
// settled, in time order (its best word path). Intermediate results are parts of one utterance;
// a caller gathers them with ConcatenateDestroy.
//
// Ownership: the recognizer core keeps its result object and hands out a pointer valid until the
// next call into the core; ConcatenateDestroy moves the words out of such a result (leaving it
// empty) and never deletes the object, so it serves core-owned and caller-owned results alike.
//
// Stream form: the best word path (CQxResultWordPath).
#ifndef PLATFORM_TESSARY_RECOGNITION_RESULT_H
#define PLATFORM_TESSARY_RECOGNITION_RESULT_H

#include <iosfwd>

#include "platform/tessary/result_word_path.h"

class CQxRecognitionResult : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxRecognitionResult"; }

  const CQxResultWordPath& GetBestWordPath() const { return m_path; }
  CQxResultWordPath& GetBestWordPath() { return m_path; }
  // Appends a part (its words move here; the part is left empty).
  void AppendPart(CQxResultWordPath& part) { m_path.TakeAll(part); }
  // Moves the words of other (null allowed) to the end of this result; other stays, empty.
  void ConcatenateDestroy(CQxRecognitionResult* other) {
    if (other && other != this) m_path.TakeAll(other->m_path);
  }
  void Clear() { m_path.Clear(); }
  bool IsEmpty() const { return m_path.Length() == 0; }

  friend std::ostream& operator<<(std::ostream& out, const CQxRecognitionResult& r) { return out << r.m_path; }
  friend std::istream& operator>>(std::istream& in, CQxRecognitionResult& r) { return in >> r.m_path; }

 private:
  CQxResultWordPath m_path;
};

#endif  // PLATFORM_TESSARY_RECOGNITION_RESULT_H
