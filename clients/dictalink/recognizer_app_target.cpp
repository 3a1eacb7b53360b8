// CQxRecognizerApp: the bound text target and document, and the words written into the target.
#include "clients/dictalink.h"
#include "clients/dictalink/recognizer_app.h"
#include "clients/dictalink/recognizer_app_parts.h"
#include "platform/glyphora/result_formattor.h"

unsigned long CQxRecognizerApp::SetDocument(CQxDocument* document, CQxWindow* window, unsigned long, unsigned long) {
  m_document = document;
  m_window = window;
  if (m_state == QXRA_READY || m_state == QXRA_NO_DOCUMENT) SetState(IdleState());
  return 1;
}

unsigned long CQxRecognizerApp::SetInsertMode(unsigned long flag) {
  m_inserting = flag != 0;
  return 1;
}

unsigned long CQxRecognizerApp::SetAutoClearMode(unsigned long flag) {
  m_auto_clearing = flag != 0;
  return 1;
}

unsigned long CQxRecognizerApp::Clear(unsigned long) {
  m_last_result = CQxWordList();
  if (m_document) m_document->GetResult().Clear();
  return 1;
}

std::string CQxRecognizerApp::WordsText(const CQxWordList& words, bool leading_blank) {
  std::string text;
  for (unsigned long i = 0; i < words.Length(); ++i) {
    if ((i > 0 || leading_blank) && (words[i].GetFlags() & QXTF_NO_LEADING_BLANK) == 0) text += ' ';
    text += words[i].GetSpelling().str();
  }
  return text;
}

void CQxRecognizerApp::WriteWords(const CQxWordList& words, unsigned long preview) {
  // A preview is shown selected for the next words to replace: never where nothing can be selected.
  if (m_window == nullptr || (preview && (!m_previewing || !m_window->CanSelect()))) return;
  if (words.Length() == 0 && !(preview || m_preview_shown)) return;
  long start = 0, end = 0;
  // Outside insert mode results go to the text's end (a preview stands selected there already).
  if (!m_inserting && !m_preview_shown) {
    const long length = m_window->GetTextLen();
    m_window->SetSelection(length, length);
  }
  m_window->GetSelection(&start, &end);
  // The first words of a dictation are set off from text that stands before the selection.
  bool after_text = m_written;
  if (!m_written && start > 0) {
    std::string before(static_cast<std::size_t>(start) + 1, '\0');
    const long length = m_window->GetText(before.data(), start + 1);
    after_text = length >= start && before[start - 1] != ' ' && before[start - 1] != '\n' && before[start - 1] != '\t';
  }
  const std::string text = WordsText(words, after_text);
  m_window->ReplaceSelection(text.c_str());
  m_preview_shown = preview != 0;
  if (preview) {
    m_window->SetSelection(start, start + static_cast<long>(text.size()));
  } else {
    QxRecognizerAppTracer().Log(CQxMvTracer::kDictation, "written \"%s\"", text.c_str());
    m_written = m_written || !text.empty();
    if (words.Length() > 0) m_last_result = words;
    for (unsigned long i = 0; i < words.Length(); ++i) m_dictated.Append(words[i]);
    if (CQxCollectedData* data = m_window->GetCollectedData()) data->AddResult(words);
  }
}
