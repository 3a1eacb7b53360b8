// Byte images of lexicon files built by hand, for the reader tests: little-endian fields, word
// records with their spelling and transcription buffers, and body headers whose fields can be
// bent to make corrupt files.
#ifndef RECOGNITION_LEXICA_TESTS_LEXICON_FILE_IMAGES_H
#define RECOGNITION_LEXICA_TESTS_LEXICON_FILE_IMAGES_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/basalk.h"
#include "recognition/lexica/lexicon_parameters.h"
#include "recognition/lexica/string_scrambler.h"
#include "recognition/lexica/tests/lexica_test_support.h"

inline std::string U16(uint32_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

struct WordImage {
  uint16_t id;
  uint16_t date;
  uint32_t packed;
  std::string spelling;
  std::string variants;  // the variants buffer as stored
};

// The variants buffer of sequences given as code strings.
inline std::string VariantsImage(const std::vector<std::string>& sequences) {
  std::string out = U16(static_cast<uint32_t>(sequences.size()));
  for (const std::string& s : sequences) out += U16(static_cast<uint32_t>(s.size())) + s;
  return out;
}

inline std::string SpellingImage(const std::string& text, bool scrambled) {
  std::string body = text;
  if (scrambled) ScrambleBuffer(body.data(), static_cast<uint32_t>(body.size()));
  return U16(static_cast<uint32_t>(text.size())) + body + std::string(1, '\0');
}

// Header fields by offset, filled from the words unless bent afterwards.
struct BodyHeaderImage {
  unsigned char bytes[256] = {};
  void Set(uint32_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(v >> (8 * i));
  }
  std::string Image() const { return std::string(reinterpret_cast<const char*>(bytes), 256); }
};

// Body header, class records, records, spellings and transcriptions. bend may change the header.
inline std::string BodyImage(uint32_t format, const std::vector<WordImage>& words, bool scrambled,
                             const std::string& class_records = "", uint32_t class_count = 0,
                             const std::function<void(BodyHeaderImage*)>& bend = nullptr) {
  std::string records, spellings, transcriptions;
  for (const WordImage& w : words) {
    records += U16(w.id) + U16(w.date) + U32(w.packed);
    spellings += SpellingImage(w.spelling, scrambled);
    transcriptions += w.variants;
  }
  BodyHeaderImage header;
  header.Set(0, 0x1E2FA47C);
  header.Set(4, format);
  header.Set(8, static_cast<uint32_t>(words.size()));
  header.Set(12, class_count);
  header.Set(32, static_cast<uint32_t>(spellings.size()));
  header.Set(36, static_cast<uint32_t>(transcriptions.size()));
  if (bend) bend(&header);
  return header.Image() + class_records + records + spellings + transcriptions;
}

// What every current file starts with: version header and default parameters block.
inline std::string CurrentFilePrefix() {
  std::ostringstream out;
  out << CQxVersionHeader(1, "User Lexicon");
  CQxLexiconParameters().Write(out);
  return out.str();
}

#endif  // RECOGNITION_LEXICA_TESTS_LEXICON_FILE_IMAGES_H
