/*
 * Changes the case of the selected words in the text target, or joins them. ExecuteAfterSaid takes
 * the command from B, has GetSelectedWords read the text and find the range of words, alters the
 * spellings and writes the result back as one replacement. Character positions from that one
 * reading serve both to copy the blanks and to place the replacement, so the target's text must
 * not change in between.
 */
#include "frontend/commands/groups/correction_commands.h"

#include <cctype>
#include <string>
#include <vector>

#include "frontend/app/mervalo_engine.h"

namespace {

// The values are indexes into kQxCorrectionCommands, so both must keep the same order.
enum Correction : long { kCapitalize = 0, kLowercase = 1, kUppercase = 2, kMerge = 3 };

// Words first to last with their changed spellings and the blanks between them as the window has them.
CQxString WithOriginalBlanks(const CQxWordListText& words, unsigned long first, unsigned long last) {
  const std::string& original = words.GetText().str();
  std::string text;
  for (unsigned long i = first; i <= last; ++i) {
    if (i > first) {
      // Last positions are inclusive. In "one  two" the first word ends at 2 and the second starts
      // at 5, so the gap starts at 3 and is 2 characters long.
      const long gap = words.GetLastCharPosition(i - 1) + 1;
      text += original.substr(static_cast<size_t>(gap), static_cast<size_t>(words.GetCharPosition(i) - gap));
    }
    text += words.GetWordList()[i].GetSpelling().str();
  }
  return CQxString(text);
}

}  // namespace

CQxWindow* CQxCorrectionCommandExecuter::Target() const {
  CQxRecognizerApp* application =
      m_application != nullptr ? m_application : CQxMervaloEngine::GetRecognizerAppInstance();
  return application != nullptr ? application->GetWindow() : nullptr;
}

int CQxCorrectionCommandExecuter::GetSelectedWords(CQxWordListText* words, unsigned long* first,
                                                   unsigned long* last) const {
  CQxWindow* target = Target();
  if (target == nullptr) return 0;
  const long length = target->GetTextLen();
  if (length <= 0) return 0;
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  target->GetText(buffer.data(), length + 1);
  if (buffer[0] == '\0') return 0;
  long start = 0, end = 0;
  target->GetSelection(&start, &end);
  // The end of a selection is exclusive; this turns it into the last selected character. An empty
  // selection keeps its caret position.
  if (end > start) --end;
  CQxWordListText read = CQxWordListText::FromText(CQxString(buffer.data()));
  // Signed, so that the search can run down to -1, which also covers a text without words. In "one
  // two three" with the selection 4 to 7, end is now 6, and the last word starting by then is
  // "two".
  long found_last = static_cast<long>(read.GetWordList().Length()) - 1;
  while (found_last >= 0 && read.GetCharPosition(found_last) > end) --found_last;
  if (found_last < 0) return 0;
  // The last word is not tested against start, so a caret in the blanks after a word still picks
  // that word. In the example "one" ends at 2, not after 4, so the range is "two" alone.
  long found_first = found_last - 1;
  while (found_first >= 0 && read.GetLastCharPosition(found_first) > start) --found_first;
  *first = static_cast<unsigned long>(found_first + 1);
  *last = static_cast<unsigned long>(found_last);
  *words = read;
  return 1;
}

unsigned long CQxCorrectionCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxCorrectionCommandExecuter::ExecuteAfterSaid");
  const long command = result.B().Integer();
  if (command < kCapitalize || command > kMerge) return 0;
  CQxWordListText words = CQxWordListText::FromText(CQxString());
  unsigned long first = 0, last = 0;
  if (!GetSelectedWords(&words, &first, &last)) return 0;
  CQxWordList& list = words.GetWordList();
  CQxString text;
  for (unsigned long i = first; i <= last; ++i) {
    CQxWord& word = list[i];
    const CQxString& spelling = word.GetSpelling();
    // Only the first character changes, so "hELLO" becomes "HELLO"; a word that does not start
    // with a letter stays as it is.
    if (command == kCapitalize && spelling.Length() > 0 && std::isalpha(static_cast<unsigned char>(spelling[0]))) {
      std::string capitalized = spelling.str();
      capitalized[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitalized[0])));
      word.SetSpelling(CQxString(capitalized));
    } else if (command == kLowercase || command == kUppercase) {
      CQxString converted = spelling;
      word.SetSpelling(command == kLowercase ? converted.toLower() : converted.toUpper());
    } else if (command == kMerge) {
      // Merging collects the spellings without their blanks: "in" and "to" give "into".
      text += spelling;
    }
  }
  if (command != kMerge) text = WithOriginalBlanks(words, first, last);
  // The target was found when the words were read, so it is not tested again. The 1 turns the
  // inclusive last position into an exclusive end.
  Target()->ReplaceSelection(text.GetText(), words.GetCharPosition(first), words.GetLastCharPosition(last) + 1);
  return 1;
}

CQxCorrectionCommandData::CQxCorrectionCommandData(const CQxString& folder) {
  SetName(kTitle);
  ReadPhraseList(FileBesideProgram(kPhraseFile, folder),
                 {std::begin(kQxCorrectionCommands), std::end(kQxCorrectionCommands)});
}
