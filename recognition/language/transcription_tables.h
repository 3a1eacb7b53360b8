// The tables of the statistical transcriber as its "TBL" file holds them: symbol strings (stt_Sequence),
// named symbol tables, meta-symbols (short symbol strings), the hypothesis table that pairs
// meta-graphemes with the meta-phonemes allowed for them, and the letter reference table.
//
// The readers take the file's little-endian forms (see transcription_model_files.h). Every reader
// checks what it read: a short stream or a count beyond the limits below raises CQxSeriousException
// with kQxSttCorruptModelCode, and the table keeps no partial content it could trust.
#ifndef RECOGNITION_LANGUAGE_TRANSCRIPTION_TABLES_H
#define RECOGNITION_LANGUAGE_TRANSCRIPTION_TABLES_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "platform/basalk.h"
#include "recognition/language/transcription_errors.h"

// A model file that cannot be read whole or breaks a limit; reported like a missing model file.
inline constexpr unsigned long kQxSttCorruptModelCode = QXPT_NO_MODELS;

inline constexpr unsigned char kQxSttStartMarker = 254;  // -2 as a signed byte
inline constexpr unsigned char kQxSttEndMarker = 255;    // -1 as a signed byte

// A symbol string of at most kMaxIds ids.
struct stt_Sequence {
  static constexpr unsigned kMaxIds = 50;
  unsigned char ids[kMaxIds] = {};
  uint16_t length = 0;

  // False (nothing appended) when the string is full.
  bool Append(unsigned char id) {
    if (length >= kMaxIds) return false;
    ids[length++] = id;
    return true;
  }
  bool operator==(const stt_Sequence& other) const;
};
// u16 length (at most 50), then the ids.
std::istream& operator>>(std::istream& in, stt_Sequence& sequence);

// Named symbols; a symbol's id is its index. Names have 1 to 9 characters; at most 256 symbols.
class CQxSymbolTable : public CQxObject {
 public:
  static constexpr unsigned kMaxNameLength = 9;
  static constexpr unsigned kMaxSymbols = 256;
  CQxString GetObjectType() const override { return "CQxSymbolTable"; }

  unsigned long Length() const { return static_cast<unsigned long>(m_names.size()); }
  const CQxString& GetName(unsigned long id) const { return m_names[id]; }
  // The id of the symbol named name, or -1.
  int Find(const CQxString& name) const;
  void Add(const CQxString& name) { m_names.push_back(name); }

  // i16 count, then per symbol i16 name length and the name's bytes; replaces the content.
  friend std::istream& operator>>(std::istream& in, CQxSymbolTable& table);

 private:
  std::vector<CQxString> m_names;
};

// A short symbol string: up to 6 symbol ids.
struct CQxMetaSymbol {
  static constexpr unsigned kMaxIds = 6;
  int16_t length = 0;
  unsigned char ids[kMaxIds] = {};
};
// i16 length (0 to 6), then the ids.
std::istream& operator>>(std::istream& in, CQxMetaSymbol& symbol);

// Up to 256 meta-symbols; a meta-symbol's id is its index.
class CQxMetaSymbolTable : public CQxObject {
 public:
  static constexpr unsigned kMaxSymbols = 256;
  CQxString GetObjectType() const override { return "CQxMetaSymbolTable"; }

  int16_t Length() const { return static_cast<int16_t>(m_symbols.size()); }
  const CQxMetaSymbol& operator[](unsigned long id) const { return m_symbols[id]; }
  void Add(const CQxMetaSymbol& symbol) { m_symbols.push_back(symbol); }

  // i16 count, then the meta-symbols; replaces the content.
  friend std::istream& operator>>(std::istream& in, CQxMetaSymbolTable& table);

 private:
  std::vector<CQxMetaSymbol> m_symbols;
};

// For each meta-grapheme id, the meta-phoneme ids that may stand for it, in table order.
class CQxHypothesisTable : public CQxObject {
 public:
  static constexpr unsigned kMaxLists = 256;
  CQxString GetObjectType() const override { return "CQxHypothesisTable"; }

  unsigned long Length() const { return static_cast<unsigned long>(m_lists.size()); }
  // The allowed meta-phonemes of a meta-grapheme; empty for an id beyond the table.
  const std::vector<unsigned char>& Get(unsigned long meta_grapheme) const;
  void Add(const std::vector<unsigned char>& list) { m_lists.push_back(list); }

  // i16 count, then per meta-grapheme id an i16 number of ids and the ids; replaces the content.
  friend std::istream& operator>>(std::istream& in, CQxHypothesisTable& table);

 private:
  std::vector<std::vector<unsigned char>> m_lists;
};

// Pairs of a grapheme-symbol string and its phoneme-symbol string (the letters' own sounds).
class CQxPhonReferenceTable : public CQxObject {
 public:
  struct Pair {
    stt_Sequence graphemes, phonemes;
  };
  static constexpr unsigned kMaxPairs = 32767;
  CQxString GetObjectType() const override { return "CQxPhonReferenceTable"; }

  unsigned long Length() const { return static_cast<unsigned long>(m_pairs.size()); }
  const Pair& operator[](unsigned long i) const { return m_pairs[i]; }
  void Add(const Pair& pair) { m_pairs.push_back(pair); }
  // The phoneme string of the first pair whose grapheme string equals graphemes; null when none does.
  const stt_Sequence* Find(const stt_Sequence& graphemes) const;

  // i16 count, then per pair two stt_Sequence records; replaces the content.
  friend std::istream& operator>>(std::istream& in, CQxPhonReferenceTable& table);

 private:
  std::vector<Pair> m_pairs;
};

// Raises the corrupt-model exception for class_name unless the stream is still good.
void QxSttCheckRead(const std::istream& in, const char* class_name);
// Reads an i16 count in [0, max]; raises the corrupt-model exception otherwise.
int16_t QxSttReadCount(std::istream& in, unsigned max, const char* class_name);

#endif  // RECOGNITION_LANGUAGE_TRANSCRIPTION_TABLES_H
