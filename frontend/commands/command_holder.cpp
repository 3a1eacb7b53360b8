/*
 * Breaks the text of a menu, control or command into speakable words and writes them, with
 * annotations, into a phrase. The constructors fix the words, kind and accelerator; FillPhrase and
 * FillPhraseWithMarker only read them, so one holder can fill several phrases.
 */
#include "frontend/commands/command_holder.h"

namespace {

bool IsWordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '{' || c == '}' || c == '&'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

CQxCommandHolder::CQxCommandHolder(const CQxString& text, long value, int kind, long extra,
                                   const CQxString& name_text, long d_value, long c2_value)
    : m_name_text(name_text), m_word_limit(kItemWordLimit), m_d_value(d_value), m_c2_value(c2_value) {
  SplitIntoWords(text);
  SetKind(text, value, kind, extra);
}

CQxCommandHolder::CQxCommandHolder(const CQxString& text, long value, const CQxString& name_text)
    : m_name_text(name_text), m_word_limit(kPhraseListWordLimit) {
  SplitIntoWords(text);
  SetKind(text, value, kQxPhraseListKind, 0);
}

// Words continue only across a space or '-'; any other break ends the text. "&Save As...\tF12"
// gives "Save" and "As", stopping at the first dot. A lone '&' yields an empty word, which is
// dropped, so "Cut & Paste" gives two words.
void CQxCommandHolder::SplitIntoWords(const CQxString& text) {
  const unsigned long n = text.Length();
  unsigned long i = 0;
  for (;;) {
    while (i < n && !IsWordCharacter(text[i])) {
      if (text[i] == '\t') {
        while (i < n && text[i] != '_') ++i;
      }
      if (i < n) ++i;
    }
    CQxString word;
    for (; i < n; ++i) {
      const char c = text[i];
      // Skipped without ending the word: "Page2Up" becomes "PageUp".
      if (c == '&' || IsDigit(c)) continue;
      if (!IsWordCharacter(c)) break;
      if (word.Length() < kMaxWordLength) word += c;
    }
    if (!word.IsEmpty()) m_words.Append(word);
    if (i >= n || (text[i] != ' ' && text[i] != '-')) return;
    ++i;
  }
}

void CQxCommandHolder::SetKind(const CQxString& text, long value, int kind, long extra) {
  m_kind = kind;
  m_extra = extra;
  switch (kind) {
    case CT_Control:
    case CT_Menu: {
      bool found = false;
      for (unsigned long i = 0; i + 1 < text.Length(); ++i) {
        if (text[i] != '&') continue;
        // Stepping past the marked character keeps it from being read as a new '&'. A menu gathers
        // every marked character, "&A&B" giving "AB", while a control stops at its first.
        m_accelerator += text[++i];
        found = true;
        if (kind == CT_Control) break;
      }
      // A control without an accelerator changes kind and is identified by its value instead.
      if (kind == CT_Control && !found) {
        m_kind = CT_DialogItem;
        m_value = value;
      }
      break;
    }
    case CT_Tab:
      m_value = value;
      m_accelerator = text;
      break;
    case CT_MenuItem:
    case CT_DialogItem:
    case kQxPhraseListKind:
    case CT_ToolbarButton:
    case 8:
    case 9:
      m_value = value;
      break;
    default:
      break;
  }
}

int CQxCommandHolder::FillPhrase(CQxPhrase* phrase) const {
  const unsigned long n = m_words.Length() < m_word_limit ? m_words.Length() : m_word_limit;
  // Returns before the phrase is touched, so a failed call leaves its contents as they were.
  if (n == 0) return 0;
  CQxChunkValueList<CQxString>& words = phrase->GetStringList();
  words.Clear();
  for (unsigned long i = 0; i < n; ++i) words.Append(m_words[static_cast<long>(i)]);
  // This is the stored kind, which SetKind may have changed from the one the caller gave.
  phrase->SetAnnotation("A", static_cast<long>(m_kind));
  switch (m_kind) {
    case CT_Control:
    case CT_Menu:
    case 3:
      phrase->SetAnnotation("B", m_accelerator);
      break;
    case CT_Tab:
      phrase->SetAnnotation("B", m_value);
      phrase->SetAnnotation("D", m_accelerator);
      break;
    case CT_MenuItem:
    case 8:
    case 9:
      phrase->SetAnnotation("B", m_value);
      phrase->SetAnnotation("D", m_d_value);
      break;
    default:
      phrase->SetAnnotation("B", m_value);
      break;
  }
  phrase->SetAnnotation("C", m_kind == CT_MenuItem ? m_c2_value : m_extra);
  return 1;
}

int CQxCommandHolder::FillPhraseWithMarker(CQxPhrase* phrase) const {
  const char* marker = nullptr;
  bool first = false;
  switch (m_kind) {
    case CT_Control:
    case CT_DialogItem:
    case CT_ToolbarButton:
      marker = "{Click}";
      first = true;
      break;
    case CT_MenuItem:
    case CT_Menu:
    case 8:
    case 9:
      marker = "{menu}";
      break;
    case CT_Tab:
      marker = "{tab}";
      break;
    default:
      // Phrase-list commands end here with the phrase unchanged, which lets the caller fall back
      // to FillPhrase.
      return 0;
  }
  if (!FillPhrase(phrase)) return 0;
  // Inserted after FillPhrase, which clears the word list first; the marker therefore comes on top
  // of the word limit.
  phrase->GetStringList().Insert(CQxString(marker), first ? 0 : -1);
  return 1;
}
