// CQxTextFormattor: how the adaptation managers turn a client's words into lexicon words. A client
// word may hold several lexicon words separated by blanks; the split keeps their spellings and marks
// each word the lexicon interface knows with kQxWordKnown. The plain tokenization also cuts the
// client's format strings (punctuation and the like) out of words as tokens of their own.
// It reads the context's text-format data only to exist for that context; the data is lent.
#ifndef RECOGNITION_LANGUAGE_TEXT_FORMATTOR_H
#define RECOGNITION_LANGUAGE_TEXT_FORMATTOR_H

#include <vector>

#include "containers/chunk_value_list.h"
#include "platform/glyphora/text_format_data.h"
#include "platform/tessary/word_list.h"
#include "recognition/lexica/lexicon_interface.h"

// Strings a client wants as tokens of their own; each client sends its own (request 36).
using CQxFormatStrings = CQxChunkValueList<CQxString>;

// The blank-separated words of text, in order, with no flags.
CQxWordList QxWordListFromText(const CQxString& text);

class CQxTextFormattor : public CQxObject {
 public:
  explicit CQxTextFormattor(const CQxTextFormatData* data) : m_data(data) {}
  CQxString GetObjectType() const override { return "CQxTextFormattor"; }

  // Lexicon words of words, appended to out; sources (when given) receives for each the index of the
  // client word it came from. 1; 0 (out and sources unchanged) when a word holds a control character.
  unsigned long Split(const CQxWordList& words, CQxWordList* out, const CQxLexiconInterface& lexicon,
                      std::vector<unsigned long>* sources = nullptr) const;
  // Blank-separated tokens of words with every format string cut out as a token; appended to out.
  void Tokenize(const CQxWordList& words, const CQxFormatStrings& format_strings, CQxWordList* out) const;

 private:
  const CQxTextFormatData* m_data;
};

#endif  // RECOGNITION_LANGUAGE_TEXT_FORMATTOR_H
