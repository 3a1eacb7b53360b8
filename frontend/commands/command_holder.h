// CQxCommandHolder: one spoken command in the making, from a window item (menu, dialog, tool bar) or a
// phrase-list entry: its words, split from the item's text, and the kind, value and extra numbers that
// become the annotations of its phrase. A list of holders is what CQxCommandData::CreatePhraseList
// turns into a phrase list.
#ifndef FRONTEND_COMMANDS_COMMAND_HOLDER_H
#define FRONTEND_COMMANDS_COMMAND_HOLDER_H

#include <vector>

#include "containers/chunk_value_list.h"
#include "clients/clientel/phrase_list.h"

// The kinds of the window groups; 3, 5, 8 and 9 have no names (5: a phrase-list entry).
enum QxCommandKind : int {
  CT_Control = 0,
  CT_MenuItem = 1,
  CT_Menu = 2,
  CT_DialogItem = 4,
  CT_Tab = 6,
  CT_ToolbarButton = 7,
};
inline constexpr int kQxPhraseListKind = 5;

class CQxCommandHolder : public CQxObject {
 public:
  static constexpr unsigned long kItemWordLimit = 3;
  static constexpr unsigned long kPhraseListWordLimit = 8;
  // A word holds at most this many characters; the rest of a longer one is dropped.
  static constexpr unsigned long kMaxWordLength = 255;

  // A window item: word limit 3.
  CQxCommandHolder(const CQxString& text, long value, int kind, long extra, const CQxString& name_text,
                   long d_value, long c2_value);
  // A phrase-list entry: word limit 8, kind 5, extra 0.
  CQxCommandHolder(const CQxString& text, long value, const CQxString& name_text);
  CQxString GetObjectType() const override { return "CQxCommandHolder"; }

  // Appends the spoken words of text: runs of letters, '{' and '}' ('&' and digits inside a run are
  // dropped without ending it); blanks and hyphens separate words, any other character ends the text,
  // and a tab skips to just after the next '_'.
  void SplitIntoWords(const CQxString& text);
  // Stores kind and extra, and the value or the accelerator text as the kind wants it; a kind 0
  // without '&' becomes kind 4.
  void SetKind(const CQxString& text, long value, int kind, long extra);
  // Fills phrase with the first words (up to the word limit) and the annotations A to D of the kind.
  // 1 when filled; 0 (phrase unchanged) without words.
  int FillPhrase(CQxPhrase* phrase) const;
  // FillPhrase, then the kind's marker word ("{Click}" first, "{menu}" or "{tab}" last). 0 for the
  // kinds without a marker (3, 5, above 9) and without words.
  int FillPhraseWithMarker(CQxPhrase* phrase) const;

  int GetKind() const { return m_kind; }
  long GetValue() const { return m_value; }
  long GetExtra() const { return m_extra; }
  const CQxString& GetAcceleratorText() const { return m_accelerator; }
  const CQxString& GetNameText() const { return m_name_text; }
  const CQxChunkValueList<CQxString>& GetWords() const { return m_words; }
  unsigned long GetWordLimit() const { return m_word_limit; }

 private:
  int m_kind = 0;
  long m_value = 0;
  CQxString m_accelerator;
  CQxChunkValueList<CQxString> m_words{0, 4};
  long m_extra = 0;
  CQxString m_name_text;
  unsigned long m_word_limit;
  long m_d_value = 0;
  long m_c2_value = 0;
};

// The input of CQxCommandData::CreatePhraseList, in phrase order.
using CQxCommandHolderList = std::vector<CQxCommandHolder>;

#endif  // FRONTEND_COMMANDS_COMMAND_HOLDER_H
