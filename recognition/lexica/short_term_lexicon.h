// CQxShortTermLexicon: the words added while a user dictates, before they are merged into the user
// lexicon: up to 1023 words with ids 64512-65534, each its own allocation; no classes, no pool.
//
// File (little-endian): a 256-byte header (offset 0 magic 0x4A7CE6D3, 4 format 0x20000, 8 the
// number of words N, the rest as last loaded), then N word records in spelling order (the word
// record of CQxLexiconWord, nothing scrambled). A refused or failed load leaves the lexicon empty.
#ifndef RECOGNITION_LEXICA_SHORT_TERM_LEXICON_H
#define RECOGNITION_LEXICA_SHORT_TERM_LEXICON_H

#include <cstdint>
#include <iosfwd>

#include "recognition/lexica/ctx_lexicon.h"

class CQxShortTermLexicon : public CQxCtxLexicon {
 public:
  static constexpr uint32_t kMagic = 0x4A7CE6D3;
  static constexpr uint32_t kFormat = 0x20000;

  CQxShortTermLexicon();
  CQxShortTermLexicon(const CQxShortTermLexicon& other);
  ~CQxShortTermLexicon() override;
  CQxShortTermLexicon& operator=(const CQxShortTermLexicon& other);
  CQxString GetObjectType() const override { return "CQxShortTermLexicon"; }

  // The id range of short-term words: first id and one past the last.
  static constexpr uint16_t GetFirstID() { return kQxFirstShortTermID; }
  static constexpr uint16_t GetEndID() { return kQxEndShortTermID; }

  void Clear();
  // 1006, the entry checks (1007, 1004, 1014, 1008), 1011 when all ids are in use, or 0 and the id.
  int32_t AddEntry(uint16_t& id, const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list);
  int32_t AddLexiconEntry(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list, uint16_t& id) override;
  // Raises CQxWarningException (1013, "DeleteEntry", "CQxShortTermLexicon", "", "") for an invalid id.
  void DeleteEntry(uint16_t id) override;
  uint32_t GetNumberWords() const { return m_index->Length(); }

  // 1001 on a failed stream.
  int32_t Save(std::ostream& out) const;
  // 1016 wrong magic, 1017 unknown format, 1003 short stream, 1002 memory, 1013 id outside the
  // range, 1019 more than 1023 words, an id twice, or spellings out of order.
  int32_t Load(std::istream& in);
  friend std::ostream& operator<<(std::ostream& out, const CQxShortTermLexicon& lexicon);
  friend std::istream& operator>>(std::istream& in, CQxShortTermLexicon& lexicon);

 private:
  unsigned char m_header[256] = {};
};

#endif  // RECOGNITION_LEXICA_SHORT_TERM_LEXICON_H
