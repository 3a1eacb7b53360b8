// CQxToken and CQxTokenList: a grammar text cut into its lexical tokens, as a client sends it to the
// command recognizer. Each token keeps where it began in the text (1-based line and column) so that
// the grammar builder can name the place of an error. The grammar library (syntarel) makes and reads
// the lists; this library only carries them.
//
// Stream form of a token list: u32 n (at most kMaxTokens), then per token u32 kind, the text
// (CQxString), u32 line, u32 column. A failed read leaves the list unchanged with failbit set.
#ifndef PLATFORM_TESSARY_TOKEN_LIST_H
#define PLATFORM_TESSARY_TOKEN_LIST_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "platform/basalk.h"

class CQxToken {
 public:
  CQxToken() = default;
  CQxToken(uint32_t kind, const CQxString& text, uint32_t line, uint32_t column)
      : m_kind(kind), m_text(text), m_line(line), m_column(column) {}

  // The kinds are the grammar library's (QXGR_TOKEN_...).
  uint32_t GetKind() const { return m_kind; }
  const CQxString& GetText() const { return m_text; }
  uint32_t GetLine() const { return m_line; }
  uint32_t GetColumn() const { return m_column; }

 private:
  uint32_t m_kind = 0;
  CQxString m_text;
  uint32_t m_line = 0, m_column = 0;
};

class CQxTokenList : public CQxObject {
 public:
  static constexpr uint32_t kMaxTokens = 1000000;

  CQxString GetObjectType() const override { return "CQxTokenList"; }

  unsigned long Length() const { return static_cast<unsigned long>(m_tokens.size()); }
  const CQxToken& operator[](unsigned long i) const { return m_tokens[i]; }
  void Append(const CQxToken& token) { m_tokens.push_back(token); }
  void Clear() { m_tokens.clear(); }

  friend std::ostream& operator<<(std::ostream& out, const CQxTokenList& list);
  friend std::istream& operator>>(std::istream& in, CQxTokenList& list);

 private:
  std::vector<CQxToken> m_tokens;
};

#endif  // PLATFORM_TESSARY_TOKEN_LIST_H
