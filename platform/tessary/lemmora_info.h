// CQxLemmoraInfo: the information record of a background lexicon, copied field by field from the
// record the background-lexicon library fills (LEMMORAINFO). Texts are kept up to their terminator.
// Stream form: the 13 numbers as u32 in the order of enum Number, then the 6 texts as CQxString.
#ifndef PLATFORM_TESSARY_LEMMORA_INFO_H
#define PLATFORM_TESSARY_LEMMORA_INFO_H

#include <cstdint>
#include <cstring>

#include "platform/basalk.h"

class CQxLemmoraInfo : public CQxObject {
 public:
  enum Number {
    NUMBER1, NUMBER2, VERSION_MAJOR, VERSION_MINOR, NUMBER3, FIXED_NUMBER, NUMBER4, NUMBER5, CHECK_WORD,
    LONGEST_STRING, LARGEST_COUNT, NUMBER6, LIBRARY_NUMBER, NUMBER_COUNT
  };
  static constexpr int kTextCount = 6;

  CQxLemmoraInfo() = default;
  // Copies every field of the library's information record.
  template <class Record>
  explicit CQxLemmoraInfo(const Record& r)
      : m_numbers{r.number1, r.number2, static_cast<uint32_t>(r.versionMajor), static_cast<uint32_t>(r.versionMinor),
                  r.number3, r.fixedNumber, r.number4, r.number5, r.checkWord, r.longestString, r.largestCount,
                  r.number6, r.libraryNumber},
        m_texts{Text(r.text1), Text(r.text2), Text(r.text3), Text(r.text4), Text(r.text5), Text(r.text6)} {}
  CQxString GetObjectType() const override { return "CQxLemmoraInfo"; }

  uint32_t GetNumber(Number which) const { return m_numbers[which]; }
  void SetNumber(Number which, uint32_t value) { m_numbers[which] = value; }
  // index 0 to 5 for text1 to text6.
  const CQxString& GetText(int index) const { return m_texts[index]; }
  void SetText(int index, const CQxString& text) { m_texts[index] = text; }
  bool operator==(const CQxLemmoraInfo& other) const;

 private:
  template <std::size_t N>
  static CQxString Text(const char (&text)[N]) {
    return CQxString(text, strnlen(text, N));
  }

  uint32_t m_numbers[NUMBER_COUNT] = {};
  CQxString m_texts[kTextCount];
};

std::ostream& operator<<(std::ostream& out, const CQxLemmoraInfo& info);
// On a short or bad stream failbit is set and the record is unchanged.
std::istream& operator>>(std::istream& in, CQxLemmoraInfo& info);

#endif  // PLATFORM_TESSARY_LEMMORA_INFO_H
