/*
 * Writes a token list to a stream and reads it back; both operators handle kind, text, line and
 * column in this order, so a change to one needs the same change in the other.
 */
#include "platform/tessary/token_list.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxTokenList& list) {
  QxWriteU32(out, static_cast<uint32_t>(list.m_tokens.size()));
  for (const CQxToken& t : list.m_tokens) {
    QxWriteU32(out, t.GetKind());
    out << t.GetText();
    QxWriteU32(out, t.GetLine());
    QxWriteU32(out, t.GetColumn());
  }
  return out;
}

std::istream& operator>>(std::istream& in, CQxTokenList& list) {
  uint32_t n = 0;
  if (!QxReadCount(in, CQxTokenList::kMaxTokens, 16, &n)) return in;
  std::vector<CQxToken> tokens;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t kind, line, column;
    CQxString text;
    if (!QxReadU32(in, &kind) || !(in >> text) || !QxReadU32(in, &line) || !QxReadU32(in, &column)) return in;
    tokens.emplace_back(kind, text, line, column);
  }
  // Tokens gather in a local vector until here, so each early return leaves the list untouched.
  list.m_tokens = std::move(tokens);
  return in;
}
