/*
 * Implements the owning list: sequences enter it as heap copies made by AppendCopy, and both
 * copying and reading first delete what the list held. Assignment through the base type and
 * through the list type ends in the same deep copy, which the copy constructor uses as well.
 */
#include "platform/lautmark/phoneme_sequence.h"

#include <istream>
#include <memory>
#include <ostream>

#include "platform/basalk/stream_io.h"

CQxPhonemeSequenceList::CQxPhonemeSequenceList(const CQxPhonemeSequenceList& other)
    : CQxPtrList<CQxPhonemeSequence*>() {
  *this = other;
}

CQxPtrList<CQxPhonemeSequence*>& CQxPhonemeSequenceList::operator=(const CQxPtrList<CQxPhonemeSequence*>& other) {
  // Self-assignment must leave here, because the next step deletes the sequences that would then
  // be copied.
  if (&other == this) return *this;
  DeleteAllObjects();
  for (unsigned long i = 0; i < other.Length(); ++i) AppendCopy(*other.Get(i));
  return *this;
}

CQxPhonemeSequenceList& CQxPhonemeSequenceList::operator=(const CQxPhonemeSequenceList& other) {
  // The cast selects the base-type overload above; without it this operator would call itself
  // without end.
  CQxPhonemeSequenceList::operator=(static_cast<const CQxPtrList<CQxPhonemeSequence*>&>(other));
  return *this;
}

CQxPhonemeSequenceList::~CQxPhonemeSequenceList() { DeleteAllObjects(); }

void CQxPhonemeSequenceList::AppendCopy(const CQxPhonemeSequence& seq) {
  auto copy = std::make_unique<CQxPhonemeSequence>(seq);
  CQxPhonemeSequence* raw = copy.get();
  // The unique_ptr keeps ownership until Insert has returned, so an exception thrown there does
  // not leak the copy.
  Insert(raw, -1);
  copy.release();
}

void CQxPhonemeSequenceList::Write(std::ostream& out) const {
  QxWriteU32(out, Length());
  for (unsigned long i = 0; i < Length(); ++i) Get(i)->Write(out);
}

void CQxPhonemeSequenceList::Read(std::istream& in) {
  DeleteAllObjects();
  uint32_t n = 0;
  // Every sequence block is at least its 4-byte count.
  if (!QxReadCount(in, UINT32_MAX, 4, &n)) return;
  for (uint32_t i = 0; i < n; ++i) {
    CQxPhonemeSequence seq;
    seq.Read(in);
    if (!in) {
      DeleteAllObjects();
      return;
    }
    AppendCopy(seq);
  }
}

std::ostream& operator<<(std::ostream& out, const CQxPhonemeSequenceList& list) {
  list.Write(out);
  return out;
}

std::istream& operator>>(std::istream& in, CQxPhonemeSequenceList& list) {
  list.Read(in);
  return in;
}
