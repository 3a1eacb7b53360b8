// CQxWordListText: a word list written as text, and where each word lies in that text. The one writer
// of a word list's text: a word's spelling, the format's separator between two words, none before a
// word that carries QXTF_NO_LEADING_BLANK; a layout word (its flags hold a layout mark of the format)
// is written as the format's text for it, with no separator on either side. Positions are in
// characters (code page 1252 bytes) from the start of the text.
// A list read from a window's text keeps each word where it stood there, so a range of words maps back
// onto the window's characters; its sub-texts are written as any word list's.
#ifndef PLATFORM_GLYPHORA_WORD_LIST_TEXT_H
#define PLATFORM_GLYPHORA_WORD_LIST_TEXT_H

#include <vector>

#include "platform/tessary/format_strings.h"
#include "platform/tessary/word_list.h"

class CQxWordListText : public CQxObject {
 public:
  // The words written with format (copied; later changes of the shared set do not reach it).
  explicit CQxWordListText(const CQxWordList& words, const CQxFormatStrings& format = TheFormatStrings());
  // The words of a written text: the runs between blanks (space, tab, CR, LF), no flags, times 0, each
  // at its place in text; GetText is text itself.
  static CQxWordListText FromText(const CQxString& text, const CQxFormatStrings& format = TheFormatStrings());
  CQxString GetObjectType() const override { return "CQxWordListText"; }

  const CQxString& GetText() const { return m_text; }
  // The words; spellings may be changed in place (GetSubText writes the current ones, positions stay).
  const CQxWordList& GetWordList() const { return m_words; }
  CQxWordList& GetWordList() { return m_words; }

  // Where word index's first and last character lie in GetText (a word without characters: last is
  // first - 1); -1 for an index past the end.
  long GetCharPosition(unsigned long index) const;
  long GetLastCharPosition(unsigned long index) const;
  // Words first to last (last past the end: to the end) written as above; empty when first > last.
  CQxString GetSubText(unsigned long first, unsigned long last) const;

 private:
  explicit CQxWordListText(const CQxFormatStrings& format) : m_format(format) {}

  CQxWordList m_words;
  CQxFormatStrings m_format;
  CQxString m_text;
  std::vector<long> m_first, m_last;
};

// The text of words written with format.
CQxString QxWordListToText(const CQxWordList& words, const CQxFormatStrings& format = TheFormatStrings());

#endif  // PLATFORM_GLYPHORA_WORD_LIST_TEXT_H
