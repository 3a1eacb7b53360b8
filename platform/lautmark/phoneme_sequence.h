// CQxPhonemeSequence: one phonetic transcription, a chunked list of signed 8-bit phoneme codes;
// CQxPhonemeSequenceList: a list of sequences that owns them.
//
// Stream forms: a sequence is the list block of its chunk list (u32 count, the count code bytes);
// a sequence list is u32 n followed by n sequence blocks. A failed read leaves an empty list.
#ifndef PLATFORM_LAUTMARK_PHONEME_SEQUENCE_H
#define PLATFORM_LAUTMARK_PHONEME_SEQUENCE_H

#include <iosfwd>

#include "containers/chunk_scalar_value_list.h"
#include "containers/ptr_list.h"
#include "platform/basalk/qx_string.h"

class CQxPhonemeSequence : public CQxChunkScalarValueList<signed char> {
 public:
  explicit CQxPhonemeSequence(unsigned long n = 0, unsigned long chunk = 1)
      : CQxChunkScalarValueList<signed char>(n, chunk) {}
  CQxPhonemeSequence(const CQxPhonemeSequence&) = default;
  // Builds a sequence from codes (test and table data).
  CQxPhonemeSequence(const signed char* codes, unsigned long n) : CQxChunkScalarValueList<signed char>(0, 1) {
    Add(codes, n);
  }
  CQxPhonemeSequence& operator=(const CQxPhonemeSequence& other) {
    CQxChunkScalarValueList<signed char>::operator=(other);
    return *this;
  }
  CQxString GetObjectType() const override { return "CQxPhonemeSequence"; }
};

// Owns its sequences: the destructor deletes them, copies are deep.
class CQxPhonemeSequenceList : public CQxPtrList<CQxPhonemeSequence*> {
 public:
  CQxPhonemeSequenceList() = default;
  CQxPhonemeSequenceList(const CQxPhonemeSequenceList& other);
  // Deep copies: the list gets its own copies of the other list's sequences.
  CQxPtrList<CQxPhonemeSequence*>& operator=(const CQxPtrList<CQxPhonemeSequence*>& other) override;
  CQxPhonemeSequenceList& operator=(const CQxPhonemeSequenceList& other);
  ~CQxPhonemeSequenceList() override;
  CQxString GetObjectType() const override { return "CQxPhonemeSequenceList"; }

  // Appends a new sequence holding a copy of seq; the list owns it.
  void AppendCopy(const CQxPhonemeSequence& seq);

  void Write(std::ostream& out) const override;
  void Read(std::istream& in);
};

std::ostream& operator<<(std::ostream& out, const CQxPhonemeSequenceList& list);
std::istream& operator>>(std::istream& in, CQxPhonemeSequenceList& list);

#endif  // PLATFORM_LAUTMARK_PHONEME_SEQUENCE_H
