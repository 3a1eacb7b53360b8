// CQxFormatStrings: how words are written as text, shared by a process through TheFormatStrings.
// Its list (the base) holds the strings that a text's tokenizer cuts out as tokens of their own
// (punctuation, date patterns and the like). Besides it holds what a word list's text needs: the
// texts written for the four layout words (space, tab, paragraph, new line), the flag bit that marks
// each layout word in a word's flags, and the character written between two words.
//
// Stream form: the list's own (u32 count, then the strings); the layout texts, marks and separator
// are not streamed, so a set read from a stream keeps the reader's own. A caller that changes the
// shared set for a while saves a copy and assigns it back.
#ifndef PLATFORM_TESSARY_FORMAT_STRINGS_H
#define PLATFORM_TESSARY_FORMAT_STRINGS_H

#include <cstdint>

#include "containers/chunk_value_list.h"
#include "platform/basalk.h"

enum QxLayoutWord : unsigned long { QXLW_SPACE = 0, QXLW_TAB = 1, QXLW_PARAGRAPH = 2, QXLW_NEW_LINE = 3 };
inline constexpr unsigned long kQxLayoutWords = 4;

class CQxFormatStrings : public CQxChunkValueList<CQxString> {
 public:
  // Default marks: bits 23 to 26, which no lexicon flag uses.
  static constexpr uint32_t kDefaultMarks[kQxLayoutWords] = {0x00800000, 0x01000000, 0x02000000, 0x04000000};

  // An empty list with the default layout: " ", "\t", "\r\n\r\n", "\r\n", the default marks, ' '.
  explicit CQxFormatStrings(unsigned long count = 0, unsigned long chunk = 1);
  // An empty list with the given layout texts, the default marks and separator.
  CQxFormatStrings(const CQxString& space, const CQxString& tab, const CQxString& paragraph,
                   const CQxString& new_line);
  CQxFormatStrings(const CQxFormatStrings& other) = default;
  CQxFormatStrings& operator=(const CQxFormatStrings& other);

  const CQxString& GetLayoutText(QxLayoutWord word) const { return m_texts[word]; }
  void SetLayoutText(QxLayoutWord word, const CQxString& text) { m_texts[word] = text; }
  uint32_t GetLayoutMark(QxLayoutWord word) const { return m_marks[word]; }
  void SetLayoutMark(QxLayoutWord word, uint32_t mark) { m_marks[word] = mark; }
  uint16_t GetSeparator() const { return m_separator; }
  void SetSeparator(uint16_t separator) { m_separator = separator; }

  // The layout word that flags marks (the first whose mark it holds), or -1 for an ordinary word.
  long LayoutWordOf(uint32_t flags) const;
  // Everything equal: list, texts, marks and separator.
  bool operator==(const CQxFormatStrings& other) const;
  bool operator!=(const CQxFormatStrings& other) const { return !(*this == other); }

 private:
  CQxString m_texts[kQxLayoutWords];
  uint32_t m_marks[kQxLayoutWords] = {kDefaultMarks[0], kDefaultMarks[1], kDefaultMarks[2], kDefaultMarks[3]};
  uint16_t m_separator = ' ';
};

// The process's shared set (default layout, empty list until someone fills it).
CQxFormatStrings& TheFormatStrings();

#endif  // PLATFORM_TESSARY_FORMAT_STRINGS_H
