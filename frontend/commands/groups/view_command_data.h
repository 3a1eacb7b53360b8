// CQxViewCommandData: what the list-view and the tree-view groups share. Each speaks the visible items
// of the focused view of another program ("select", "edit" and the like followed by an item's name):
// at every focus change on such a view it reads the visible items through the hook library's shared
// block and writes a small grammar, one spoken name per item, into the user's own folder (replacing the
// old file atomically, so the recognizer never reads half a file). Annotation A of the grammar is the
// view's window handle, B the action, C the item's key (0: the command names no item). The variants
// supply how items are read and keyed and the grammar's action line.
#ifndef FRONTEND_COMMANDS_GROUPS_VIEW_COMMAND_DATA_H
#define FRONTEND_COMMANDS_GROUPS_VIEW_COMMAND_DATA_H

#include <windows.h>

#include <cstdint>
#include <vector>

#include "frontend/commands/command_data.h"
#include "frontend/commands/other_program_message.h"
#include "frontend/commands/groups/start_command_data.h"
#include "platform/basalk/windows_dll.h"

// What reading one item answers.
enum class QxViewRead { kRead, kNotGiven, kNoAnswer };

// One visible item while a grammar is made: its cleaned text (as the grammar writes it) and its key.
struct CQxViewItem {
  CQxString text;
  std::uint64_t key = 0;
};
using CQxViewItemList = std::vector<CQxViewItem>;

// The view handle as annotation A holds it: the handle's 32 significant bits as an unsigned decimal, and
// back (sign-extended, as handles are); null for a text that is not such a number.
CQxString QxViewHandleText(HWND window);
HWND QxViewHandleFromText(const CQxString& text);
// An item key as annotation C holds it (unsigned decimal); 0 for a text that is not such a number.
std::uint64_t QxViewKeyFromText(const CQxString& text);

// The hook library, loaded by absolute path while the object lives (its shared block stays mapped), and
// the addresses of its records that a view's process sees.
class CQxViewRecords {
 public:
  explicit CQxViewRecords(const CQxString& hook_library) : m_library(hook_library) {}
  // The record of entry ("GetListViewItem", ...) for window; null when the library, its entry or a record
  // that window's process sees is missing.
  void* Record(const char* entry, HWND window) const;

 private:
  CQxWindowsDLL m_library;
};

class CQxViewCommandData : public CQxCommandData {
 public:
  // Action codes (annotation B).
  enum Action : long { kExpand = 1, kExplore = 2, kSelect = 3, kCollapse = 4, kEdit = 5 };

  // An item's text as grammar words: "Local Disk (C:)" becomes "drive C"; every character that is not an
  // ASCII letter or digit separates words; each word in double quotes, the words side by side
  // ("Readme.txt" gives "Readme""txt"). Empty when no word remains (such an item cannot be spoken).
  static CQxString CleanItemText(const CQxString& text);

  // The grammar for the view window and items (in order), lines ending in CR LF; the second line is
  // action_rule. Empty without items.
  static std::string GrammarText(HWND window, const CQxString& action_rule, const CQxViewItemList& items);

  // Whether window's class is class_name, case ignored.
  static bool IsWindowOfClass(HWND window, const char* class_name);

  // The view the group was last built for; null before the first build.
  HWND GetViewWindow() const { return m_view_window; }

 protected:
  // file_name: the grammar's name ("listctrl.bnf"); folder: where the hook library lies; grammar_folder:
  // where grammars are written (both with a trailing backslash; an empty grammar folder writes none).
  CQxViewCommandData(const char* title, const char* file_name, const CQxString& folder,
                     const CQxString& grammar_folder);

  // The building steps: when window is of class_name (case ignored), reads the items and writes the
  // grammar; 1 when a grammar file was written. A view that vanishes or does not answer while it is read
  // builds nothing and empties the grammar file name (log line); items that cannot be spoken are left
  // out. The item texts are taken only from the block's own text buffer.
  int BuildCommands(HWND window, const char* class_name);
  // Reads the visible items of the view through records, up to the first item the view does not give;
  // false when the view vanished or stopped answering.
  virtual bool GetAllItems(const CQxViewRecords& records, CQxViewItemList* items) = 0;
  virtual const char* ActionRule() const = 0;
  // Names the grammar file the group's grammar, then writes the grammar of items into it; 1 when written.
  // With no items the grammar file name becomes empty; a file that cannot be written keeps the new name.
  int InitGrammarFile(const CQxViewItemList& items);

  HWND m_view_window = nullptr;

 private:
  CQxString m_file_name;
  CQxString m_hook_library;
  CQxString m_grammar_folder;
};

#endif  // FRONTEND_COMMANDS_GROUPS_VIEW_COMMAND_DATA_H
