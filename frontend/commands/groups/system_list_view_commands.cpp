/*
 * Turns the labels that another program's list view shows into spoken commands, and carries out
 * the one that was said. The data class asks the view for its top index and page size, reads each
 * label through records of the hook library and passes on the cleaned words with a key. The
 * executer gets the view, the action and that key back as the annotations A, B and C, and checks
 * the view's class again because the view may have gone in the meantime. Every question to the
 * view can go unanswered, and each method then gives up with its failure value.
 */
#include "frontend/commands/groups/system_list_view_commands.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "clients/dictalink/mv_tracer.h"
#include "platform/focustap.h"

CQxSystemListViewCommandExecuter::CQxSystemListViewCommandExecuter(const CQxString& hook_library)
    : m_hook_library(hook_library) {}

bool CQxSystemListViewCommandExecuter::LabelPoint(HWND view, int item, LPARAM* point) const {
  const CQxViewRecords records(m_hook_library);
  // The view's program has to write the rectangle, so it lies in a record of the hook library, not
  // on this stack. The list view item's record is borrowed for it. LVM_GETITEMRECT takes the
  // wanted part, LVIR_LABEL, in the field left and overwrites it with the answer: a label with
  // left 40 and bottom 36 gives the point (42, 34).
  auto* rect = static_cast<RECT*>(records.Record("GetListViewItem", view));
  if (rect == nullptr) return false;
  *rect = RECT{LVIR_LABEL, 0, 0, 0};
  LRESULT answer = 0;
  if (!QxSendToOtherProgram(view, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect), &answer,
                            kQxOtherProgramCommandMs) ||
      answer == 0)
    return false;
  *point = MAKELPARAM(rect->left + 2, rect->bottom - 2);
  return true;
}

unsigned long CQxSystemListViewCommandExecuter::Explore(HWND view, int item) const {
  LPARAM point = 0;
  if (!LabelPoint(view, item, &point)) return 0;
  // Posted: what the double click opens (a modal dialog, say) must not hold the front-end.
  return PostMessageA(view, WM_LBUTTONDBLCLK, 0, point) ? 1 : 0;
}

unsigned long CQxSystemListViewCommandExecuter::Select(HWND view, int item) const {
  LPARAM point = 0;
  if (!LabelPoint(view, item, &point)) return 0;
  // Both halves of the click are posted in this order, so the view handles them as real mouse
  // input when it next reads its queue. Nothing is known of the outcome here, hence the 0.
  PostMessageA(view, WM_LBUTTONDOWN, 0, point);
  PostMessageA(view, WM_LBUTTONUP, 0, point);
  return 0;
}

unsigned long CQxSystemListViewCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxSystemListViewCommandExecuter::ExecuteAfterSaid");
  const HWND view = QxViewHandleFromText(result.A().String());
  if (!CQxViewCommandData::IsWindowOfClass(view, CQxSystemListViewCommandData::kClassName)) {
    trace.Log(kQxCommandTraceCategories, "no list view %s", result.A().String().GetText());
    return 0;
  }
  const std::uint64_t key = QxViewKeyFromText(result.C().String());
  // Key 3 means index 2. Key 0 gives -1, which the view's first selected item replaces. With
  // nothing selected LVM_GETNEXTITEM answers -1 as well, and the range check below ends the
  // command.
  LRESULT item = static_cast<LRESULT>(key) - 1;
  if (key == 0 && !QxSendToOtherProgram(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED, &item,
                                        kQxOtherProgramCommandMs))
    return 0;
  // The key is 64 bits wide, while the actions take an int. This check has to come before the
  // casts below.
  if (item < 0 || item > INT_MAX) return 0;
  switch (result.B().Integer()) {
    case CQxViewCommandData::kExplore:
      return Explore(view, static_cast<int>(item));
    case CQxViewCommandData::kSelect:
      return Select(view, static_cast<int>(item));
    case CQxViewCommandData::kEdit: {
      LRESULT edit = 0;
      const WPARAM index = static_cast<WPARAM>(item);
      // LVM_EDITLABELA answers the handle of the edit window, so zero means that the label cannot
      // be edited.
      return QxSendToOtherProgram(view, LVM_EDITLABELA, index, 0, &edit, kQxOtherProgramCommandMs) && edit != 0 ? 1 : 0;
    }
    default:
      return 0;
  }
}

CQxSystemListViewCommandData::CQxSystemListViewCommandData(const CQxString& folder, const CQxString& grammar_folder)
    : CQxViewCommandData(kTitle, kGrammarFile, folder, grammar_folder),
      m_executer(folder + CQxString(kQxFocustapLibrary)) {}

int CQxSystemListViewCommandData::IsListViewWindow(HWND window) const {
  return IsWindowOfClass(window, kClassName) ? 1 : 0;
}

int CQxSystemListViewCommandData::BuildListCommands(HWND window) { return BuildCommands(window, kClassName); }

QxViewRead CQxSystemListViewCommandData::GetItem(const CQxViewRecords& records, int index, CQxString* text) const {
  auto* item = static_cast<LVITEMA*>(records.Record("GetListViewItem", m_view_window));
  auto* buffer = static_cast<char*>(records.Record("GetListViewText", m_view_window));
  // Both records are needed: the item carries the request and the buffer receives the label.
  if (item == nullptr || buffer == nullptr) return QxViewRead::kNoAnswer;
  *item = LVITEMA{};
  item->mask = LVIF_TEXT;
  item->iItem = index;
  item->iSubItem = 0;
  item->pszText = buffer;
  item->cchTextMax = kQxItemTextSize - 1;
  // Emptied first, so that a view that answers without writing a text doesn't leave the label of
  // the item read before.
  buffer[0] = '\0';
  LRESULT answer = 0;
  if (!QxSendToOtherProgram(m_view_window, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item), &answer)) {
    return QxViewRead::kNoAnswer;
  }
  if (answer == 0) return QxViewRead::kNotGiven;
  // A text elsewhere lies in the view's own memory, which this process cannot read.
  buffer[kQxItemTextSize - 1] = '\0';
  *text = item->pszText == buffer ? CQxString(buffer) : CQxString();
  return QxViewRead::kRead;
}

bool CQxSystemListViewCommandData::GetAllItems(const CQxViewRecords& records, CQxViewItemList* items) {
  CQxMvTracer trace("CQxSystemListViewCommandData::GetAllItems");
  LRESULT count = 0, top = 0, per_page = 0;
  if (!QxSendToOtherProgram(m_view_window, LVM_GETITEMCOUNT, 0, 0, &count) ||
      !QxSendToOtherProgram(m_view_window, LVM_GETTOPINDEX, 0, 0, &top) ||
      !QxSendToOtherProgram(m_view_window, LVM_GETCOUNTPERPAGE, 0, 0, &per_page)) {
    return false;
  }
  // The page size is the other program's word. The cap bounds the number of messages sent below.
  per_page = std::min<LRESULT>(per_page, kQxMaxOtherProgramItems);
  // With top 10, a page of 5 and a count of 12, the items 10 and 11 are read.
  for (LRESULT index = top; index >= 0 && index < count && index < top + per_page && index < INT_MAX; ++index) {
    CQxString text;
    const QxViewRead read = GetItem(records, static_cast<int>(index), &text);
    // Silence fails the whole reading, while an item the view refuses merely ends it and keeps
    // those already read.
    if (read == QxViewRead::kNoAnswer) return false;
    if (read == QxViewRead::kNotGiven) break;
    const CQxString words = CleanItemText(text);
    if (words.IsEmpty()) {
      trace.Log(kQxCommandTraceCategories, "item %ld \"%s\" left out: no word", static_cast<long>(index),
                text.GetText());
      continue;
    }
    // The key comes from the index, not from the place in the list, so items left out above don't
    // shift the keys of later ones.
    items->push_back(CQxViewItem{words, static_cast<std::uint64_t>(index) + 1});
  }
  return true;
}
