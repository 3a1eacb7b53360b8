#include "recognition/language/text_formattor.h"

#include "recognition/language/adaptation_codes.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated parts of text.
std::vector<std::string> Parts(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (IsBlank(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

CQxWordList QxWordListFromText(const CQxString& text) {
  CQxWordList words;
  for (const std::string& part : Parts(text.str())) words.Append(CQxWord(CQxString(part.c_str()), 0, 0, 0));
  return words;
}

unsigned long CQxTextFormattor::Split(const CQxWordList& words, CQxWordList* out, const CQxLexiconInterface& lexicon,
                                      std::vector<unsigned long>* sources) const {
  CQxWordList split;
  std::vector<unsigned long> from;
  for (unsigned long i = 0; i < words.Length(); ++i) {
    const std::string spelling = words[i].GetSpelling().str();
    for (char c : spelling) {
      if (static_cast<unsigned char>(c) < 0x20 && !IsBlank(c)) return 0;
    }
    for (const std::string& part : Parts(spelling)) {
      CQxString text(part.c_str());
      uint32_t flags = words[i].GetFlags() & ~kQxWordKnown;
      if (lexicon.GetCtxEntryID(CQxGrapheme(text)) != 0) flags |= kQxWordKnown;
      split.Append(CQxWord(text, words[i].GetStartTime(), words[i].GetEndTime(), flags));
      from.push_back(i);
    }
  }
  for (unsigned long i = 0; i < split.Length(); ++i) out->Append(split[i]);
  if (sources) sources->insert(sources->end(), from.begin(), from.end());
  return 1;
}

void CQxTextFormattor::Tokenize(const CQxWordList& words, const CQxFormatStrings& format_strings,
                                CQxWordList* out) const {
  for (unsigned long i = 0; i < words.Length(); ++i) {
    for (const std::string& part : Parts(words[i].GetSpelling().str())) {
      std::string rest = part;
      while (!rest.empty()) {
        // The earliest format string in what is left (the longest when several start there).
        size_t at = std::string::npos, length = 0;
        for (unsigned long f = 0; f < format_strings.Length(); ++f) {
          const std::string text = format_strings[static_cast<long>(f)].str();
          if (text.empty()) continue;
          size_t found = rest.find(text);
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
