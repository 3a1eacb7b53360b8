// CQxRecognizerApp: the alternatives of the last delivered result, and writing the chosen one.
#include "clients/dictalink/recognizer_app.h"

// Offers the last result as the only alternative. The list gets pointers into m_alternatives, so
// its entries hold only until the next successful call refills that member.
unsigned long CQxRecognizerApp::GetAlternatives(CQxPtrList<CQxWordList*>& list, unsigned long) {
  if (m_last_result.Length() == 0) return 0;
  m_alternatives.assign(1, m_last_result);
  list.Clear();
  for (CQxWordList& alternative : m_alternatives) {
    CQxWordList* entry = &alternative;
    list.Add(&entry, 1);
  }
  return 1;
}

// Joins the words to text, which the overload below puts over the window's selection.
unsigned long CQxRecognizerApp::SelectAlternative(const CQxWordList& words) {
  return SelectAlternative(CQxString(WordsText(words, false).c_str()));
}

unsigned long CQxRecognizerApp::SelectAlternative(const CQxString& text) {
  if (m_window == nullptr) return 0;
  m_window->ReplaceSelection(text.GetText());
  return 1;
}
