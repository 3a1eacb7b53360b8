/*
 * Turns the visible items of a view in another program into a grammar file of speakable names.
 * BuildCommands checks the window's class, keeps its handle, has the variant's GetAllItems fill an
 * item list, and passes that to InitGrammarFile, which renders it with GrammarText and writes it.
 * The handle must be in m_view_window before InitGrammarFile runs, because annotation A is taken
 * from there. QxViewHandleFromText and QxViewKeyFromText turn annotation texts back into a handle
 * and a key.
 */
#include "frontend/commands/groups/view_command_data.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clients/dictalink/mv_tracer.h"
#include "platform/focustap.h"

namespace {

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The unsigned decimal number that text holds as a whole; false for anything else.
bool ParseUnsigned(const CQxString& text, std::uint64_t* value) {
  const char* begin = text.GetText();
  // strtoull itself would skip leading blanks and take a sign, so "-1" would come back as a huge
  // number; requiring a digit first rules both out.
  if (*begin < '0' || *begin > '9') return false;
  char* end = nullptr;
  // strtoull reports overflow through errno but does not clear it, so an old error left there
  // would reject a good number.
  errno = 0;
  const unsigned long long parsed = std::strtoull(begin, &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *value = parsed;
  return true;
}

}  // namespace

CQxString QxViewHandleText(HWND window) { return CQxString(std::to_string(HandleToULong(window))); }

HWND QxViewHandleFromText(const CQxString& text) {
  std::uint64_t value = 0;
  if (!ParseUnsigned(text, &value) || value > 0xFFFFFFFFull) return nullptr;
  // The step through the signed LONG brings the sign extension back on 64-bit Windows: 4294901760
  // (0xFFFF0000) becomes 0xFFFFFFFFFFFF0000.
  return static_cast<HWND>(LongToHandle(static_cast<LONG>(static_cast<ULONG>(value))));
}

std::uint64_t QxViewKeyFromText(const CQxString& text) {
  std::uint64_t value = 0;
  return ParseUnsigned(text, &value) ? value : 0;
}

void* CQxViewRecords::Record(const char* entry, HWND window) const {
  const auto address = reinterpret_cast<void* (*)(HWND)>(m_library.GetFuncAddress(entry));
  return address != nullptr ? address(window) : nullptr;
}

CQxString CQxViewCommandData::CleanItemText(const CQxString& text) {
  std::string plain = text.str();
  // Starting at 1 guarantees a character before the colon for plain[drive - 1]. In "Local Disk
  // (C:)" the match is at 13 and the letter at 12; the rest of the label is dropped.
  const std::size_t drive = plain.find(":)", 1);
  if (drive != std::string::npos) plain = std::string("drive ") + plain[drive - 1];
  std::string words;
  bool in_word = false;
  for (const char c : plain) {
    if (!IsAsciiLetterOrDigit(c)) {
      in_word = false;
      continue;
    }
    // The first word gets one opening quote. Each later word gets two, the first of which closes
    // the word before it; the quote after the loop closes the last one.
    if (!in_word) words += words.empty() ? "\"" : "\"\"";
    words += c;
    in_word = true;
  }
  if (!words.empty()) words += "\"";
  return CQxString(words);
}

// Item texts go in as they are, so they must already have passed CleanItemText and must not be
// empty.
std::string CQxViewCommandData::GrammarText(HWND window, const CQxString& action_rule, const CQxViewItemList& items) {
  if (items.empty()) return std::string();
  const std::string handle = QxViewHandleText(window).str();
  std::string text = "<root> = <cmd1> [#A=" + handle + "] | <cmd2> <target> [#A=" + handle + "].\r\n";
  text += action_rule.str() + "\r\n";
  text += "<cmd2> = <cmd1> | \"select\" [#B=" + std::to_string(kSelect) + "].\r\n";
  text += "inline <target> = \r\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    text += items[i].text.str() + " [#C=" + std::to_string(items[i].key) + "]";
    text += i + 1 < items.size() ? " | \r\n" : ".\r\n";
  }
  return text;
}

CQxViewCommandData::CQxViewCommandData(const char* title, const char* file_name, const CQxString& folder,
                                       const CQxString& grammar_folder)
    : m_file_name(file_name),
      m_hook_library(folder + CQxString(kQxFocustapLibrary)),
      m_grammar_folder(grammar_folder) {
  SetName(title);
}

bool CQxViewCommandData::IsWindowOfClass(HWND window, const char* class_name) {
  char name[256] = {};
  return window != nullptr && GetClassNameA(window, name, sizeof(name)) > 0 && lstrcmpiA(name, class_name) == 0;
}

int CQxViewCommandData::BuildCommands(HWND window, const char* class_name) {
  CQxMvTracer trace("CQxViewCommandData::BuildCommands");
  // A window of another class leaves everything as it was, including the last view's handle and
  // grammar file name.
  if (!IsWindowOfClass(window, class_name)) return 0;
  m_view_window = window;
  CQxViewItemList items;
  const CQxViewRecords records(m_hook_library);
  // The view may be destroyed just as its last item is read, so a successful read alone does not
  // prove that the handle is still good.
  if (!GetAllItems(records, &items) || !IsWindow(window)) {
    trace.Log(kQxCommandTraceCategories, "%s %p vanished or did not answer: no commands", class_name,
              static_cast<void*>(window));
    SetGrammarFileName(CQxFileName());
    return 0;
  }
  return InitGrammarFile(items);
}

int CQxViewCommandData::InitGrammarFile(const CQxViewItemList& items) {
  CQxMvTracer trace("CQxViewCommandData::InitGrammarFile");
  if (items.empty() || m_grammar_folder.IsEmpty()) {
    SetGrammarFileName(CQxFileName());
    return 0;
  }
  const CQxFileName grammar_file = FileBesideProgram(m_file_name, m_grammar_folder);
  SetGrammarFileName(grammar_file);
  if (!QxWriteFileAtomically(grammar_file.GetOSString(), GrammarText(m_view_window, ActionRule(), items))) {
    trace.Log(kQxCommandTraceCategories, "%s cannot be written", grammar_file.GetOSString().GetText());
    return 0;
  }
  return 1;
}
