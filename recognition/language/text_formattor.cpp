/*
 * Cuts texts and word lists into words at blanks, looks words up in a lexicon and passes
 * recognised words through the result formatter. Parts() does the cutting for QxWordListFromText,
 * TextToLexiconWords, Split and Tokenize, so they agree on what a word is. These leave the object
 * unchanged, whereas FormatWordList and Flush work on the shared m_formattor and depend on call
 * order: Flush belongs after the last FormatWordList of an utterance. Results are appended to the
 * caller's list, so words already there stay.
 */
#include "recognition/language/text_formattor.h"

#include "recognition/lexica/lexicon_interface.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The two lists must be different objects: Length() is read again on each round, so appending a
// list to itself would not end.
void AppendWords(const CQxWordList& from, CQxWordList* to) {
  for (unsigned long i = 0; i < from.Length(); ++i) to->Append(from[i]);
}

// The blank-separated parts of text.
std::vector<std::string> Parts(const std::string& text) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    size_t end = at;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    // Reached when only blanks were left, so "a b " gives "a" and "b" and no empty third part.
    if (end == at) break;
    parts.push_back(text.substr(at, end - at));
    at = end;
  }
  return parts;
}
}  // namespace

CQxWordList QxWordListFromText(const CQxString& text) {
  CQxWordList words;
  for (const std::string& part : Parts(text.str())) words.Append(CQxWord(CQxString(part.c_str()), 0, 0, 0));
  return words;
}

void CQxTextFormattor::TextToLexiconWords(const CQxString& text, CQxWordList* words) const {
  for (const std::string& part : Parts(text.str())) {
    CQxWord word(CQxString(part.c_str()), 0, 0, 0);
    if (m_lexicon != nullptr) {
      // Id 0 means not found. The form as written is tried first, so an entry with capitals wins
      // over its lower-case twin.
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
    // A word unknown in both forms is appended too, just without the flag.
    words->Append(word);
  }
}

CQxString CQxTextFormattor::WordListToText(const CQxWordList& words) { return QxWordListToText(words); }

void CQxTextFormattor::FormatWordList(const CQxWordList& raw, CQxWordList* formatted) {
  CQxRecognitionResult unused_result;
  // Collecting in a local list keeps the words already in *formatted, however the formatter treats
  // its output list.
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

unsigned long CQxTextFormattor::Split(const CQxWordList& words, CQxWordList* out, const CQxLexiconInterface& lexicon,
                                      std::vector<unsigned long>* sources) {
  // Results are gathered here first, so that the return of 0 halfway through leaves out and
  // sources as they were.
  CQxWordList split;
  std::vector<unsigned long> from;
  for (unsigned long i = 0; i < words.Length(); ++i) {
    const std::string& spelling = words[i].GetSpelling().str();
    for (char c : spelling) {
      // The cast matters where char is signed: bytes from 0x80 up would be negative and pass for
      // control characters. Tab, CR and LF are let through because Parts() cuts at them.
      if (static_cast<unsigned char>(c) < 0x20 && !IsBlank(c)) return 0;
    }
    for (const std::string& part : Parts(spelling)) {
      CQxString text(part.c_str());
      // The caller's lexicon mark is dropped and decided afresh for each part, by its exact
      // spelling only; other flags carry over.
      uint32_t flags = words[i].GetFlags() & ~static_cast<uint32_t>(QXTF_LEXICON_WORD);
      if (lexicon.GetCtxEntryID(CQxGrapheme(text)) != 0) flags |= QXTF_LEXICON_WORD;
      // Each part gets the start and end time of the whole client word; the span is not divided.
      split.Append(CQxWord(text, words[i].GetStartTime(), words[i].GetEndTime(), flags));
      // One index per part: the words "new york" and "is" give 0, 0, 1.
      from.push_back(i);
    }
  }
  AppendWords(split, out);
  if (sources) sources->insert(sources->end(), from.begin(), from.end());
  return 1;
}

void CQxTextFormattor::Tokenize(const CQxWordList& words, const CQxFormatStrings& format_strings, CQxWordList* out) {
  for (unsigned long i = 0; i < words.Length(); ++i) {
    for (const std::string& part : Parts(words[i].GetSpelling().str())) {
      std::string rest = part;
      while (!rest.empty()) {
        // The earliest format string in what is left (the longest when several start there).
        size_t at = std::string::npos, length = 0;
        for (unsigned long f = 0; f < format_strings.Length(); ++f) {
          const std::string& text = format_strings[static_cast<long>(f)].str();
          // An empty string would be found at 0 with length 0, rest would never shrink and the
          // loop would not end.
          if (text.empty()) continue;
          size_t found = rest.find(text);
          // With "." and "..." in the list, "a...b" has both at 1; the longer wins, giving "a",
          // "...", "b".
          if (found != std::string::npos && (found < at || (found == at && text.size() > length))) {
            at = found;
            length = text.size();
          }
        }
        if (at == std::string::npos) {
          out->Append(CQxWord(CQxString(rest.c_str()), 0, 0, 0));
          break;
        }
        if (at > 0) out->Append(CQxWord(CQxString(rest.substr(0, at).c_str()), 0, 0, 0));
        out->Append(CQxWord(CQxString(rest.substr(at, length).c_str()), 0, 0, 0));
        rest = rest.substr(at + length);
      }
    }
  }
}
