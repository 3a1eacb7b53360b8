/*
 * Applies character styles and paragraph alignment to the window that last took the focus.
 * OnUserSetFocus sorts the window by class, switches the grammar and records the target, and
 * ExecuteAfterSaid later formats that target. A word processor gets posted messages and no wait. A
 * rich-edit control gets a format record copied into the hook library's shared block, then a send
 * with a time limit that carries the record's address.
 */
#include "frontend/commands/groups/rich_edit_commands.h"

#include <richedit.h>

#include <cstring>
#include <iterator>

#include "frontend/app/mv_recognizer_app.h"
#include "frontend/commands/other_program_message.h"
#include "frontend/commands/win_word_protocol.h"
#include "platform/basalk/windows_dll.h"
#include "platform/focustap.h"

namespace {

// The setters replace the whole struct, so recording a target of one kind drops the other.
struct Targets {
  HWND rich_edit = nullptr;
  HWND win_word = nullptr;
};

// The single instance is made on first use and lies outside the executers, so a clone sees the
// same targets as its original.
Targets& TheTargets() {
  static Targets targets;
  return targets;
}

using RecordAddress = void* (*)(HWND);

// The entry for a style is its number less one: 1 is bold, 4 strike-out. The numbers 5 to 8 switch
// the same four off, and 9 switches off all of them.
constexpr DWORD kStyleMasks[] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT};
constexpr long kStyleCount = static_cast<long>(std::size(kStyleMasks));
constexpr WORD kAlignments[] = {PFA_CENTER, PFA_LEFT, PFA_RIGHT};

// Hands the control the format record in the shared block, waiting at most kQxOtherProgramCommandMs:
// a busy program must not hold the front-end. False when it did not answer in time or is gone.
bool SendFormat(HWND rich_edit, UINT message, WPARAM w, void* record) {
  // The control's own answer is not looked at: true means that it replied in time, not that it
  // accepted the format.
  LRESULT answer = 0;
  return QxSendToOtherProgram(rich_edit, message, w, reinterpret_cast<LPARAM>(record), &answer,
                              kQxOtherProgramCommandMs);
}

// Posts the word processor's style or alignment messages for the command (a busy word processor must
// not hold the front-end, and nothing waits for them); nothing for a B outside the tables.
void FormatWinWord(HWND window, long command, long value) {
  if (command == kQxRichEditStyle && value >= 1 && value <= kQxRichEditAllStylesOff) {
    const UINT set_style = RegisterWindowMessageA(kQxWWSetStyle);
    const bool on = value <= kStyleCount;
    // For 6 this gives style 2 with the flag 0. For 9 it gives 5, which is past the last style and
    // so selects the loop that clears all four.
    const long style = on ? value : value - kStyleCount;
    if (style > kStyleCount) {
      for (long each = 1; each <= kStyleCount; ++each) PostMessageA(window, set_style, each, 0);
    } else {
      PostMessageA(window, set_style, style, on ? 1 : 0);
    }
  } else if (command == kQxRichEditAlignment && value >= 1 && value <= static_cast<long>(std::size(kAlignments))) {
    PostMessageA(window, RegisterWindowMessageA(kQxWWFormatParagraph), value, 0);
  }
}

}  // namespace

CQxRichEditCommandExecuter::CQxRichEditCommandExecuter(const CQxString& hook_library)
    : m_hook_library(hook_library) {}

// A null window clears both targets, which is how OnUserSetFocus drops them when another kind of
// window takes the focus.
void CQxRichEditCommandExecuter::SetRichEditHandle(HWND window) { TheTargets() = {window, nullptr}; }
void CQxRichEditCommandExecuter::SetWinWordHandle(HWND window) { TheTargets() = {nullptr, window}; }
HWND CQxRichEditCommandExecuter::GetRichEditHandle() { return TheTargets().rich_edit; }
HWND CQxRichEditCommandExecuter::GetWinWordHandle() { return TheTargets().win_word; }

unsigned long CQxRichEditCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxRichEditCommandExecuter::ExecuteAfterSaid");
  const long command = result.A().Integer(), value = result.B().Integer();
  const Targets targets = TheTargets();
  // The window may have closed since it took the focus, hence IsWindow. With a word processor as
  // the target rich_edit is null, so the format methods below do nothing and return 0.
  if (targets.win_word != nullptr && IsWindow(targets.win_word)) FormatWinWord(targets.win_word, command, value);
  if (command == kQxRichEditStyle) return SetCharacterFormat(targets.rich_edit, value);
  if (command == kQxRichEditAlignment) return SetParagraphFormat(targets.rich_edit, value);
  return 1;
}

unsigned long CQxRichEditCommandExecuter::SetCharacterFormat(HWND rich_edit, long style) const {
  if (rich_edit == nullptr || style < 1 || style > kQxRichEditAllStylesOff) return 0;
  // The hook object stays in scope until the last send is over, because the record that the
  // control reads lies in the library's block.
  CQxWindowsDLL hook(m_hook_library);
  const auto address = reinterpret_cast<RecordAddress>(hook.GetFuncAddress("GetCharFormat"));
  // Without the record the control would read its format from an address it cannot see.
  void* record = address != nullptr ? address(rich_edit) : nullptr;
  if (record == nullptr) return 0;
  CHARFORMATA format = {};
  format.cbSize = sizeof(format);
  if (style == kQxRichEditAllStylesOff) {
    // The record is written again only after the control has read it.
    for (const DWORD mask : kStyleMasks) {
      // dwEffects is still 0 from the initialiser, so each mask turns its own attribute off.
      format.dwMask = mask;
      std::memcpy(record, &format, sizeof(format));
      // A failed send ends the loop; styles cleared before it stay cleared.
      if (!SendFormat(rich_edit, EM_SETCHARFORMAT, SCF_SELECTION, record)) return 0;
    }
    return 1;
  }
  const bool on = style <= kStyleCount;
  // Both ranges map onto entries 0 to 3: style 7 means off, and 7 - 4 - 1 = 2 is underline.
  format.dwMask = kStyleMasks[(on ? style : style - kStyleCount) - 1];
  // The CFE_ effect bits of these four styles have the same values as their CFM_ masks, so the
  // mask also serves as the effect.
  format.dwEffects = on ? format.dwMask : 0;
  std::memcpy(record, &format, sizeof(format));
  return SendFormat(rich_edit, EM_SETCHARFORMAT, SCF_SELECTION, record) ? 1 : 0;
}

unsigned long CQxRichEditCommandExecuter::SetParagraphFormat(HWND rich_edit, long alignment) const {
  if (rich_edit == nullptr || alignment < 1 || alignment > static_cast<long>(std::size(kAlignments))) return 0;
  CQxWindowsDLL hook(m_hook_library);
  const auto address = reinterpret_cast<RecordAddress>(hook.GetFuncAddress("GetParaFormat"));
  void* record = address != nullptr ? address(rich_edit) : nullptr;
  if (record == nullptr) return 0;
  PARAFORMAT format = {};
  format.cbSize = sizeof(format);
  // Only the alignment is marked as valid, so the control leaves indents and spacing as they are.
  format.dwMask = PFM_ALIGNMENT;
  format.wAlignment = kAlignments[alignment - 1];
  std::memcpy(record, &format, sizeof(format));
  return SendFormat(rich_edit, EM_SETPARAFORMAT, 0, record) ? 1 : 0;
}

void CQxRichEditCommandData::OnUserSetFocus(HWND window) {
  CQxMvTracer trace("CQxRichEditCommandData::OnUserSetFocus");
  char class_name[512] = {};
  // A null window leaves the class name empty, which matches none of the names below and takes the
  // inactive path.
  if (window != nullptr) GetClassNameA(window, class_name, sizeof(class_name));
  trace.Log(kQxCommandTraceCategories, "%s", class_name);
  const auto is = [&](const char* name) { return lstrcmpiA(class_name, name) == 0; };
  const bool rich_edit = is("richedit") || is("RichEdit20A");
  const bool win_word = is("OpusWwd") || is("_WwG");
  trace.Log(kQxCommandTraceCategories, "%s", rich_edit || win_word ? "ACTIVE" : "inactive");
  // Without an application the grammar is not switched, but the targets are still updated.
  if (m_application != nullptr) m_application->ActivateGrammar(GetName(), rich_edit || win_word ? 1 : 0, "");
  if (rich_edit)
    CQxRichEditCommandExecuter::SetRichEditHandle(window);
  else if (win_word)
    CQxRichEditCommandExecuter::SetWinWordHandle(window);
  else
    CQxRichEditCommandExecuter::SetRichEditHandle(nullptr);
}

CQxRichEditCommandData::CQxRichEditCommandData(CQxMvRecognizerApp* application, const CQxString& folder)
    : m_application(application), m_executer(folder + CQxString(kQxFocustapLibrary)) {
  SetName(kTitle);
  SetGrammarFileName(FileBesideProgram(kGrammarFile, folder));
}
