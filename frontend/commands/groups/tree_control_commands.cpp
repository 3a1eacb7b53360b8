/*
 * Lists the items of a tree view in another program and later acts on the one that was spoken.
 * GetAllItems walks the view and uses GetItem for each text, pairing the cleaned words with the
 * item handle as key. The executer gets view and key back as text, checks the window again and
 * sends the message for the chosen action. Both halves depend on answers from a foreign process,
 * so a missing answer is handled at each step.
 */
#include "frontend/commands/groups/tree_control_commands.h"

#include <cstdint>

#include "clients/dictalink/mv_tracer.h"
#include "platform/focustap.h"

unsigned long CQxTreeControlCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxTreeControlCommandExecuter::ExecuteAfterSaid");
  const HWND view = QxViewHandleFromText(result.A().String());
  // Checked again here because the view may have closed since the commands were built, and Windows
  // can give its handle to another window.
  if (!CQxViewCommandData::IsWindowOfClass(view, CQxTreeControlCommandData::kClassName)) {
    trace.Log(kQxCommandTraceCategories, "no tree view %s", result.A().String().GetText());
    return 0;
  }
  LRESULT item = static_cast<LRESULT>(QxViewKeyFromText(result.C().String()));
  // Each message waits at most kQxOtherProgramCommandMs: a busy program must not hold the front-end.
  const auto ask = [view](UINT message, WPARAM w, LPARAM l) {
    // The send's own result is dropped; starting at 0 makes an answer that was never written count
    // as a refusal.
    LRESULT answer = 0;
    QxSendToOtherProgram(view, message, w, l, &answer, kQxOtherProgramCommandMs);
    return answer;
  };
  // Key 0 means the action was spoken without an item, so the caret item is used; a view without
  // one ends the command below.
  if (item == 0) item = ask(TVM_GETNEXTITEM, TVGN_CARET, 0);
  if (item == 0) return 0;
  switch (result.B().Integer()) {
    case CQxViewCommandData::kExpand:
      // The view's answer is passed on as it is, while select and edit reduce theirs to 1 or 0.
      return static_cast<unsigned long>(ask(TVM_EXPAND, TVE_EXPAND, item));
    case CQxViewCommandData::kCollapse:
      return static_cast<unsigned long>(ask(TVM_EXPAND, TVE_COLLAPSE, item));
    case CQxViewCommandData::kSelect:
      return ask(TVM_SELECTITEM, TVGN_CARET, item) != 0 ? 1 : 0;
    case CQxViewCommandData::kEdit:
      return ask(TVM_EDITLABELA, 0, item) != 0 ? 1 : 0;
    default:
      return 0;
  }
}

CQxTreeControlCommandData::CQxTreeControlCommandData(const CQxString& folder, const CQxString& grammar_folder)
    : CQxViewCommandData(kTitle, kGrammarFile, folder, grammar_folder) {}

int CQxTreeControlCommandData::IsTreeControlWindow(HWND window) const {
  return IsWindowOfClass(window, kClassName) ? 1 : 0;
}

int CQxTreeControlCommandData::BuildTreeControlCommands(HWND window) { return BuildCommands(window, kClassName); }

QxViewRead CQxTreeControlCommandData::GetItem(const CQxViewRecords& records, HTREEITEM handle,
                                              CQxString* text) const {
  // Windows does not translate the pointers in a TVM_GETITEMA message between processes, so the
  // structure and its text buffer must lie in memory the view can reach at the same address;
  // locals would not do.
  auto* item = static_cast<TVITEMA*>(records.Record("GetTreeViewItem", m_view_window));
  auto* buffer = static_cast<char*>(records.Record("GetTreeViewText", m_view_window));
  if (item == nullptr || buffer == nullptr) return QxViewRead::kNoAnswer;
  *item = TVITEMA{};
  item->mask = TVIF_TEXT | TVIF_HANDLE;
  item->hItem = handle;
  item->pszText = buffer;
  // One less than the buffer size, which keeps the last byte for the terminator set after the
  // answer.
  item->cchTextMax = kQxItemTextSize - 1;
  // Emptied so that old contents cannot pass for this item's text if the view writes nothing.
  buffer[0] = '\0';
  LRESULT answer = 0;
  if (!QxSendToOtherProgram(m_view_window, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item), &answer)) {
    return QxViewRead::kNoAnswer;
  }
  // The view did answer but refused the item; callers can tell this from a view that is silent.
  if (answer == 0) return QxViewRead::kNotGiven;
  // A text elsewhere lies in the view's own memory, which this process cannot read.
  buffer[kQxItemTextSize - 1] = '\0';
  *text = item->pszText == buffer ? CQxString(buffer) : CQxString();
  return QxViewRead::kRead;
}

bool CQxTreeControlCommandData::GetAllItems(const CQxViewRecords& records, CQxViewItemList* items) {
  CQxMvTracer trace("CQxTreeControlCommandData::GetAllItems");
  LRESULT item = 0;
  if (!QxSendToOtherProgram(m_view_window, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0, &item)) return false;
  for (long read_items = 0; item != 0; ++read_items) {
    // Tested before reading, so at most kQxMaxOtherProgramItems items are read; those without a
    // word count too.
    if (read_items == kQxMaxOtherProgramItems) {
      trace.Log(CQxMvTracer::kErrors, "more than %ld visible items: the rest left out", kQxMaxOtherProgramItems);
      break;
    }
    CQxString text;
    const QxViewRead read = GetItem(records, reinterpret_cast<HTREEITEM>(item), &text);
    // Silence fails the whole list, while a refused item just ends it and keeps what was read so
    // far.
    if (read == QxViewRead::kNoAnswer) return false;
    if (read == QxViewRead::kNotGiven) break;
    const CQxString words = CleanItemText(text);
    if (words.IsEmpty()) {
      trace.Log(kQxCommandTraceCategories, "item \"%s\" left out: no word", text.GetText());
    } else {
      // The loop condition keeps item nonzero, so no listed key collides with 0, the key for no
      // item.
      items->push_back(CQxViewItem{words, static_cast<std::uint64_t>(item)});
    }
    // Reached for wordless items too, so leaving one out does not stop the walk.
    if (!QxSendToOtherProgram(m_view_window, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, item, &item)) return false;
  }
  return true;
}
