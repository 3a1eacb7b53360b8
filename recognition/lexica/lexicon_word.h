// CQxLexiconWord: one word of a lexicon: its id, the day of its last use, a packed word of class id,
// deletion mark and flags, its spelling and its transcriptions.
//
// Packed word: bits 0-7 class id (0 none, 1-255 a class of the user lexicon); bit 8 marked for
// deletion; bits 9-17 reserved (kept by copies, set by nothing); bits 18-31 formatting flags of the
// text formatter, bit 31 of them the grammar flag.
//
// Stream form (word record): u16 id, u16 date, u32 packed word, the spelling buffer (not
// scrambled), the variants buffer. A failed read sets failbit; fields read before it are kept.
#ifndef RECOGNITION_LEXICA_LEXICON_WORD_H
#define RECOGNITION_LEXICA_LEXICON_WORD_H

#include <cstdint>
#include <iosfwd>

#include "recognition/lexica/abstract_entry.h"
#include "recognition/lexica/grapheme.h"
#include "recognition/lexica/phonetic_variants.h"

inline constexpr uint32_t kQxClassIdMask = 0xFFu;
inline constexpr uint32_t kQxDeletionMark = 1u << 8;
inline constexpr uint32_t kQxFlagsMask = 0xFFFC0000u;  // bits 18-31
inline constexpr uint32_t kQxGrammarFlag = 1u << 31;

class CQxLexiconWord : public CQxAbstractEntry {
 public:
  CQxLexiconWord() = default;
  // id, date and packed word 0.
  CQxLexiconWord(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& variants);
  CQxLexiconWord(const CQxLexiconWord&) = default;
  CQxLexiconWord& operator=(const CQxLexiconWord&) = default;

  // Compare the spellings only.
  int operator==(const CQxLexiconWord& o) const { return m_grapheme == o.m_grapheme; }
  int operator!=(const CQxLexiconWord& o) const { return m_grapheme != o.m_grapheme; }
  int operator<(const CQxLexiconWord& o) const { return m_grapheme < o.m_grapheme; }

  uint16_t GetClassID() const { return static_cast<uint16_t>(m_packed & kQxClassIdMask); }
  void SetClassID(uint16_t class_id) { m_packed = (m_packed & ~kQxClassIdMask) | (class_id & kQxClassIdMask); }
  uint32_t GetGrammarFlag() const { return (m_packed & kQxGrammarFlag) ? 1 : 0; }
  void SetGrammarFlag(uint32_t flag) { m_packed = flag ? (m_packed | kQxGrammarFlag) : (m_packed & ~kQxGrammarFlag); }
  uint32_t IsMarkedForDeletion() const { return m_packed & kQxDeletionMark; }
  void MarkForDeletion(uint32_t mark) { m_packed = mark ? (m_packed | kQxDeletionMark) : (m_packed & ~kQxDeletionMark); }
  // The flags in their bit positions (bits 0-17 cleared).
  uint32_t GetFlags() const { return m_packed & kQxFlagsMask; }
  // Bits 18-31 from flags; bits 0-17 stay.
  void SetFlags(uint32_t flags) { m_packed = (m_packed & ~kQxFlagsMask) | (flags & kQxFlagsMask); }
  uint32_t GetPackedWord() const { return m_packed; }
  void SetPackedWord(uint32_t packed) { m_packed = packed; }

  uint16_t GetDate() const { return m_date; }
  void SetDate(uint16_t date) { m_date = date; }
  // Today: whole days since 1 January 1970 UTC, kept in 16 bits.
  void UpdateDate();
  // The date of a moment given in seconds since 1 January 1970 UTC.
  static uint16_t DateOf(int64_t seconds) { return static_cast<uint16_t>(seconds / 86400); }

  const CQxGrapheme& GetGrapheme() const { return m_grapheme; }
  void SetGrapheme(const CQxGrapheme& grapheme) { m_grapheme = grapheme; }

  uint16_t GetNumberVariants() const { return m_variants.NumberVariants(); }
  void AddPhoneticVariant(const CQxPhonemeSequence& seq) { m_variants.Append(seq); }
  void GetAllPhoneticVariants(CQxPhonemeSequenceList& list) const { m_variants(list); }
  void GetPhoneticVariant(CQxPhonemeSequence& seq, uint16_t i) const { m_variants(seq, i); }
  void DeletePhoneticVariant(uint16_t i) { m_variants.Delete(i); }
  int FindPhoneticVariant(uint16_t& i, const CQxPhonemeSequence& seq) const { return m_variants.Find(i, seq); }
  // An i outside 0..n-1 leaves the variants as they were.
  void ChangePhoneticVariant(int i, const CQxPhonemeSequence& seq) { m_variants.Change(i, seq); }
  void ReplacePhoneticVariant(const CQxPhonemeSequenceList& list) { m_variants = list; }
  const CQxPhoneticVariants& GetPhoneticVariants() const { return m_variants; }

  friend std::ostream& operator<<(std::ostream& out, const CQxLexiconWord& w);
  friend std::istream& operator>>(std::istream& in, CQxLexiconWord& w);

 private:
  friend class CQxWordPool;

  uint16_t m_date = 0;
  uint32_t m_packed = 0;
  CQxGrapheme m_grapheme;
  CQxPhoneticVariants m_variants;
};

#endif  // RECOGNITION_LEXICA_LEXICON_WORD_H
