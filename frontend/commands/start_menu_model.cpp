/*
 * Works out the names a Start menu level shows, given the positions picked on the way to it. The
 * top level is built from folders named in the registry plus a fixed tail of entries. Each
 * position then selects an item whose path fills the next list, until the last list's names are
 * handed to the caller. Position numbers therefore depend on the exact order of building: folders
 * before files, the user's entries before the common ones, built-in entries last. Items are heap
 * objects held through raw pointers, so each temporary list has to be emptied with
 * DeleteStartMenuItems once its contents are copied or used.
 */
#include "frontend/commands/start_menu_model.h"

#include <cstring>
#include <iterator>

namespace {

constexpr const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char kFindExtensionsKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FindExtensions\\Static";

// The built-in entries of the top level, after the folders' entries.
constexpr struct {
  const char* name;
  // For the first four entries this is a keyword that GetStartMenuItemNames compares at level 0,
  // not a location on disk. An empty path marks an entry with nothing beneath it, so selecting
  // Help makes the walk return 0.
  const char* path;
} kBuiltInItems[] = {{"Programs", "Programs"}, {"Documents", "Documents"}, {"Settings", "Settings"},
                     {"Find", "Find"},         {"Help", ""},               {"Run", ""},
                     {"Shut Down", ""}};
constexpr const char* kSettingsItems[] = {"Control Panel", "Printers", "TaskBar"};
constexpr const char* kFindItems[] = {"Files and Folders", "Computer"};
// A Find extension's class text begins with eight characters that are not part of its name.
constexpr unsigned long kFindExtensionPrefixLength = 8;

// Owns one open registry key.
class OpenKey {
 public:
  OpenKey(HKEY parent, const char* path) {
    if (RegOpenKeyExA(parent, path, 0, KEY_READ, &m_key) != ERROR_SUCCESS) m_key = nullptr;
  }
  ~OpenKey() {
    if (m_key != nullptr) RegCloseKey(m_key);
  }
  // Two copies would close the same key handle twice.
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY Get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

// The text of a string value that fits in MAX_PATH bytes (null name: the default value), cut at its first
// NUL or its stored end, whichever comes first; false for any other type, a longer value or one that
// cannot be read.
bool ReadStringValue(HKEY key, const char* name, CQxString* text) {
  if (key == nullptr) return false;
  char buffer[MAX_PATH];
  DWORD type = 0;
  // Goes in as the buffer's capacity and comes back as the bytes stored. The registry does not
  // guarantee a terminating NUL, so the text is measured within that count: "Menu" stored in 4 or
  // in 5 bytes gives length 4 both times.
  DWORD size = sizeof(buffer);
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return false;
  }
  *text = CQxString(buffer, strnlen(buffer, size));
  return true;
}

// A missing key and an unreadable value both give an empty text, which ReadStartMenuFolder answers
// with 0.
CQxString ReadShellFolder(HKEY root, const char* name) {
  OpenKey key(root, kShellFoldersKey);
  CQxString text;
  if (!ReadStringValue(key.Get(), name, &text)) return CQxString();
  return text;
}

// The text after the last backslash, or the whole text.
CQxString LastPathPart(const CQxString& path) {
  std::string::size_type slash = path.str().rfind('\\');
  if (slash == std::string::npos) return path;
  return CQxString(path.str().substr(slash + 1));
}

// Appends a new item; the list owns it.
void AppendItem(CQxStartMenuItemList* list, const CQxString& name, const CQxString& path) {
  CQxStartMenuItem* item = new CQxStartMenuItem(name, path);
  list->Insert(item, -1);
}

void AddFixedItems(CQxStartMenuItemList* list, const char* const* names, unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) AppendItem(list, names[i], CQxString());
}

}  // namespace

CQxString CQxShellStartMenuSources::GetStartMenuFolder() const {
  return ReadShellFolder(m_user_root, "Start Menu");
}
CQxString CQxShellStartMenuSources::GetCommonStartMenuFolder() const {
  return ReadShellFolder(m_machine_root, "Common Start Menu");
}
CQxString CQxShellStartMenuSources::GetProgramsFolder() const {
  return ReadShellFolder(m_user_root, "Programs");
}
CQxString CQxShellStartMenuSources::GetCommonProgramsFolder() const {
  return ReadShellFolder(m_machine_root, "Common Programs");
}
CQxString CQxShellStartMenuSources::GetRecentFolder() const {
  return ReadShellFolder(m_user_root, "Recent");
}

// Resolves each extension in two steps: the default value of its subkey is a class id, and the
// default value of that id under CLSID is the text collected. An extension that fails either step
// is skipped without ending the enumeration.
void CQxShellStartMenuSources::GetFindExtensionClassTexts(CQxChunkValueList<CQxString>* texts) const {
  OpenKey extensions(m_machine_root, kFindExtensionsKey);
  if (extensions.Get() == nullptr) return;
  for (DWORD index = 0;; ++index) {
    char subkey[MAX_PATH];
    // Reset on each pass because the call overwrites it with the length of the name it returned.
    DWORD length = sizeof(subkey);
    if (RegEnumKeyExA(extensions.Get(), index, subkey, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      return;
    }
    OpenKey extension(extensions.Get(), subkey);
    CQxString class_id;
    if (!ReadStringValue(extension.Get(), nullptr, &class_id)) continue;
    OpenKey class_key(m_classes_root, ("CLSID\\" + class_id.str()).c_str());
    CQxString text;
    if (!ReadStringValue(class_key.Get(), nullptr, &text)) continue;
    texts->Insert(text, -1);
  }
}

int GetStartMenuItemNames(const long* positions, unsigned long depth, CQxChunkValueList<CQxString>* names) {
  return GetStartMenuItemNames(CQxShellStartMenuSources(), positions, depth, names);
}

// With 3 folder entries at the top, Programs is position 3 and Settings 5, so positions {5} with
// depth 1 gives Control Panel, Printers and TaskBar. Null positions or depth 0 give the top level
// itself. The names are copied only at the end, so a return of 0 leaves the caller's list
// untouched.
int GetStartMenuItemNames(const CQxStartMenuSources& sources, const long* positions, unsigned long depth,
                          CQxChunkValueList<CQxString>* names) {
  CQxStartMenuItemList working;
  BuildStartMenuTopLevel(sources, &working);
  if (positions != nullptr && depth >= 1) {
    CQxString recent = sources.GetRecentFolder();
    CQxString programs = sources.GetProgramsFolder();
    for (unsigned long level = 0; level < depth; ++level) {
      long position = positions[level];
      if (position < 0 || static_cast<unsigned long>(position) >= working.Length()) {
        DeleteStartMenuItems(&working);
        return 0;
      }
      // Copied before the next line deletes the item that holds it.
      CQxString folder = working.Get(static_cast<unsigned long>(position))->Path;
      DeleteStartMenuItems(&working);
      // Keywords occur only in the built-in entries of the top level; deeper down, a path is
      // either a full folder path or empty.
      if (level == 0) {
        if (folder == "Programs") {
          folder = programs;
        } else if (folder == "Documents") {
          folder = recent;
        } else if (folder == "Settings") {
          AddFixedItems(&working, kSettingsItems, std::size(kSettingsItems));
          break;
        } else if (folder == "Find") {
          AddFixedItems(&working, kFindItems, std::size(kFindItems));
          AddFindExtensions(sources, &working);
          break;
        }
      }
      // Nothing leaks on this return: the list was emptied above, and a failed read adds nothing.
      if (!ReadStartMenuFolder(folder, &working)) return 0;
      // The common entries follow the user's and keep their own paths, so a later position can
      // descend into either tree. With 4 user entries, position 4 is the first common one.
      if (folder == programs) {
        CQxStartMenuItemList common;
        if (ReadStartMenuFolder(sources.GetCommonProgramsFolder(), &common)) {
          AppendStartMenuItems(&working, common);
          DeleteStartMenuItems(&common);
        }
      }
    }
  }
  CopyStartMenuNames(names, working);
  DeleteStartMenuItems(&working);
  return 1;
}

// If the user's Start menu folder cannot be read, the list stays empty, without even the built-in
// entries.
void BuildStartMenuTopLevel(const CQxStartMenuSources& sources, CQxStartMenuItemList* list) {
  CQxString programs_name = LastPathPart(sources.GetProgramsFolder());
  if (!ReadStartMenuFolder(sources.GetStartMenuFolder(), list)) return;
  // The Programs folder normally lies inside the Start menu folder and would appear beside the
  // built-in Programs entry, so it is taken out here and from the common list below.
  RemoveStartMenuItemByName(list, programs_name);
  CQxStartMenuItemList common;
  if (ReadStartMenuFolder(sources.GetCommonStartMenuFolder(), &common)) {
    RemoveStartMenuItemByName(&common, programs_name);
    AppendStartMenuItems(list, common);
    DeleteStartMenuItems(&common);
  }
  for (const auto& item : kBuiltInItems) AppendItem(list, item.name, item.path);
}

// Returns 0 with the list unchanged when the folder is unnamed, absent or not a directory; an
// existing but empty folder returns 1. Folders and files are sorted in separate lists so that all
// folders come first.
int ReadStartMenuFolder(const CQxString& folder, CQxStartMenuItemList* list) {
  if (folder.IsEmpty()) return 0;
  DWORD attributes = GetFileAttributesA(folder.GetText());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return 0;
  CQxStartMenuItemList folders;
  CQxStartMenuItemList files;
  CollectFolderEntries(folder, FILE_ATTRIBUTE_DIRECTORY, &folders);
  CollectFolderEntries(folder, 0, &files);
  AppendStartMenuItems(list, folders);
  AppendStartMenuItems(list, files);
  DeleteStartMenuItems(&folders);
  DeleteStartMenuItems(&files);
  return 1;
}

// Mask 0 collects files, with an empty path because they cannot be opened as a level. Any other
// mask collects entries having all its bits, with their full path for the next descent.
void CollectFolderEntries(const CQxString& folder, unsigned long attributeMask, CQxStartMenuItemList* list) {
  std::string prefix = folder.str();
  if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((prefix + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  // The shell hides a folder whose first entry is hidden.
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) == 0) {
    do {
      if (attributeMask == 0) {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
          AddStartMenuItemSorted(list, entry.cFileName, CQxString());
        }
      } else if ((entry.dwFileAttributes & attributeMask) == attributeMask) {
        AddStartMenuItemSorted(list, entry.cFileName, CQxString(prefix + entry.cFileName));
      }
    } while (FindNextFileA(search, &entry));
  }
  FindClose(search);
}

// Cuts the name at its dots from the right, so "Read.me.txt" becomes "Read", while a leading dot
// stays: ".profile" is unchanged. The path keeps the full name, since it must still be found on
// disk.
void AddStartMenuItemSorted(CQxStartMenuItemList* list, const CQxString& name, const CQxString& path) {
  if (name == "." || name == "..") return;
  std::string cleaned = name.str();
  for (std::string::size_type dot = cleaned.rfind('.'); dot != std::string::npos && dot >= 1;
       dot = cleaned.rfind('.')) {
    cleaned.erase(dot);
  }
  // The scan relies on the list being sorted already. It ignores case and passes equal names, so
  // "mail" goes after an existing "Mail".
  unsigned long count = list->Length();
  unsigned long position = 0;
  while (position < count && lstrcmpiA(list->Get(position)->Name.GetText(), cleaned.c_str()) <= 0) ++position;
  CQxStartMenuItem* item = new CQxStartMenuItem(CQxString(cleaned), path);
  list->Insert(item, static_cast<long>(position));
}

void AddFindExtensions(const CQxStartMenuSources& sources, CQxStartMenuItemList* list) {
  CQxChunkValueList<CQxString> texts;
  sources.GetFindExtensionClassTexts(&texts);
  for (unsigned long i = 0; i < texts.Length(); ++i) {
    const CQxString& text = texts[static_cast<long>(i)];
    // A text of exactly 8 characters would leave an empty name, and a shorter one would make
    // substr throw.
    if (text.Length() <= kFindExtensionPrefixLength) continue;
    AppendItem(list, CQxString(text.str().substr(kFindExtensionPrefixLength)), CQxString());
  }
}

// Creates new items rather than sharing pointers, so the source still owns its own and must be
// deleted separately.
void AppendStartMenuItems(CQxStartMenuItemList* target, const CQxStartMenuItemList& source) {
  for (unsigned long i = 0; i < source.Length(); ++i) {
    const CQxStartMenuItem* item = source.Get(i);
    AppendItem(target, item->Name, item->Path);
  }
}

void DeleteStartMenuItems(CQxStartMenuItemList* list) { list->DeleteAllObjects(); }

// Removes the first match only, ignoring case, and leaves the list as it is when nothing matches.
void RemoveStartMenuItemByName(CQxStartMenuItemList* list, const CQxString& name) {
  for (unsigned long i = 0; i < list->Length(); ++i) {
    CQxStartMenuItem* item = list->Get(i);
    if (lstrcmpiA(item->Name.GetText(), name.GetText()) == 0) {
      list->Delete(i);
      delete item;
      return;
    }
  }
}

void CopyStartMenuNames(CQxChunkValueList<CQxString>* names, const CQxStartMenuItemList& list) {
  for (unsigned long i = 0; i < list.Length(); ++i) names->Insert(list.Get(i)->Name, -1);
}
