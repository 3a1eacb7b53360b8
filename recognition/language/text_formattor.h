// CQxTextFormattor: the analyser's and the alternatives' view of a context's text formatting. It turns
// a written text into lexicon words (the words between blanks, each looked up as written and then
// lower-cased; a word the lexicon knows takes the lexicon's spelling and the flag QXTF_LEXICON_WORD)
// and writes word lists of alternatives as text through the result formatter. Text-format data and
// lexicon are not owned; either may be null (no lexicon: no word is a lexicon word).
// For the adaptation managers it splits client words into lexicon words over a lexicon interface
// given per call (a client word may hold several; each keeps its spelling and is marked
// QXTF_LEXICON_WORD when the lexicon knows it as written), and cuts a client's format strings
// (punctuation and the like) out of words as tokens of their own.
#ifndef RECOGNITION_LANGUAGE_TEXT_FORMATTOR_H
#define RECOGNITION_LANGUAGE_TEXT_FORMATTOR_H

#include <cstdint>
#include <vector>

#include "platform/glyphora.h"
#include "platform/tessary/format_strings.h"
#include "platform/tessary/word_list.h"

class CQxLexiconInterface;

// The blank-separated words of text, in order, with no flags.
CQxWordList QxWordListFromText(const CQxString& text);

class CQxTextFormattor : public CQxObject {
 public:
  CQxTextFormattor(const CQxTextFormatData* data, const CQxLexiconInterface* lexicon)
      : m_lexicon(lexicon), m_formattor(data) {}
  CQxString GetObjectType() const override { return "CQxTextFormattor"; }

  // Appends the text's words to *words (times 0).
  void TextToLexiconWords(const CQxString& text, CQxWordList* words) const;
  // The written text of a word list, as the shared format strings write it (QxWordListToText).
  static CQxString WordListToText(const CQxWordList& words);

  // Formats recognised words as written words (flag 0: the formatter's sentence state goes on from
  // the previous call); the words that can no longer change are appended to *formatted.
  void FormatWordList(const CQxWordList& raw, CQxWordList* formatted);
  // Appends the word still held back, if any.
  void Flush(CQxWordList* formatted);

  // Lexicon words of words, appended to out; sources (when given) receives for each the index of the
  // client word it came from. 1; 0 (out and sources unchanged) when a word holds a control character.
  static unsigned long Split(const CQxWordList& words, CQxWordList* out, const CQxLexiconInterface& lexicon,
                             std::vector<unsigned long>* sources = nullptr);
  // Blank-separated tokens of words with every string of format_strings' list cut out as a token
  // (each request brings its own list); appended to out.
  static void Tokenize(const CQxWordList& words, const CQxFormatStrings& format_strings, CQxWordList* out);

 private:
  const CQxLexiconInterface* m_lexicon;
  CQxResultFormattor m_formattor;
};

#endif  // RECOGNITION_LANGUAGE_TEXT_FORMATTOR_H
