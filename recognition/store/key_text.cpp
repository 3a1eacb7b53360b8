/*
 * Turns the strings of a key into one line of text and back. QxMakeKeyText escapes each string
 * before joining; as IsKept excludes the colon, a colon in the result can only belong to a
 * separator, and QxParseKeyText can split without ambiguity. Escaper and parser share IsKept, so a
 * change to it also changes which recorded texts still parse.
 */
#include "recognition/store/key_text.h"

namespace {

bool IsKept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c >= 0x80;
}

// Small letters are refused because the escaper writes capitals only: %3A parses, %3a does not.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

CQxString QxEscapeKeyName(const CQxString& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name.str()) {
    if (IsKept(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return CQxString(out);
}

CQxString QxMakeKeyText(const CQxString* strings, unsigned long count) {
  CQxString text;
  for (unsigned long i = 0; i < count; ++i) {
    if (i != 0) text += "::";
    text += QxEscapeKeyName(strings[i]);
  }
  return text;
}

CQxString QxMakePlainKeyText(const CQxString* strings, unsigned long count) {
  std::string text;
  for (unsigned long i = 0; i < count; ++i) {
    if (i != 0) text += "::";
    for (char c : strings[i].str()) text += c == '=' ? '-' : c == ' ' || c == '\t' ? '_' : c;
  }
  return CQxString(text);
}

bool QxParseKeyText(const CQxString& text, std::vector<CQxString>* strings) {
  std::vector<CQxString> parts;
  const std::string& s = text.str();
  // Without this case the last emplace_back would turn an empty text into one empty string instead
  // of no strings.
  if (s.empty()) {
    *strings = parts;
    return true;
  }
  std::string current;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ':') {
      if (i + 1 >= s.size() || s[i + 1] != ':') return false;
      parts.emplace_back(current);
      current.clear();
      ++i;
    } else if (c == '%') {
      int high = i + 2 < s.size() ? HexValue(s[i + 1]) : -1;
      int low = i + 2 < s.size() ? HexValue(s[i + 2]) : -1;
      if (high < 0 || low < 0) return false;
      unsigned char decoded = static_cast<unsigned char>(high * 16 + low);
      // An escape of a byte that is kept as it is, such as %41 for A, is refused; otherwise two
      // texts would parse to the same key.
      if (IsKept(decoded)) return false;
      current += static_cast<char>(decoded);
      i += 2;
    } else if (IsKept(c)) {
      current += static_cast<char>(c);
    } else {
      return false;
    }
  }
  parts.emplace_back(current);
  *strings = parts;
  return true;
}
