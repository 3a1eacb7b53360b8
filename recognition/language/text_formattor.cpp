#include "recognition/language/text_formattor.h"

#include "recognition/lexica/lexicon_interface.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void AppendWords(const CQxWordList& from, CQxWordList* to) {
  for (unsigned long i = 0; i < from.Length(); ++i) to->Append(from[i]);
}
}  // namespace

void CQxTextFormattor::TextToLexiconWords(const CQxString& text, CQxWordList* words) const {
  const std::string& bytes = text.str();
  size_t at = 0;
  while (at < bytes.size()) {
    while (at < bytes.size() && IsBlank(bytes[at])) ++at;
    size_t end = at;
    while (end < bytes.size() && !IsBlank(bytes[end])) ++end;
    if (end == at) break;
    CQxWord word(CQxString(bytes.data() + at, end - at), 0, 0, 0);
    if (m_lexicon != nullptr) {
      uint16_t id = m_lexicon->GetCtxEntryID(CQxGrapheme(word.GetSpelling()));
      if (id == 0) {
        CQxString lower = word.GetSpelling();
        id = m_lexicon->GetCtxEntryID(CQxGrapheme(lower.toLower()));
      }
      if (id != 0) {
        word.SetSpelling(CQxString(m_lexicon->GetGrapheme(id).Text()));
        word.SetFlags(QXTF_LEXICON_WORD);
      }
    }
    words->Append(word);
    at = end;
  }
}

CQxString CQxTextFormattor::WordListToText(const CQxWordList& words) {
  CQxString text;
  for (unsigned long i = 0; i < words.Length(); ++i) {
    if (i > 0 && !(words[i].GetFlags() & QXTF_NO_LEADING_BLANK)) text += ' ';
    text += words[i].GetSpelling();
  }
  return text;
}

void CQxTextFormattor::FormatWordList(const CQxWordList& raw, CQxWordList* formatted) {
  CQxRecognitionResult unused_result;
  CQxWordList written;
  m_formattor.FormatResult(&unused_result, &written, CQxRecognitionResult(), raw);
  AppendWords(written, formatted);
}

void CQxTextFormattor::Flush(CQxWordList* formatted) {
  CQxRecognitionResult unused_result;
  CQxWordList written;
  m_formattor.EndOfUtterance(&unused_result, &written);
  AppendWords(written, formatted);
}
