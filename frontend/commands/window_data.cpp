/*
 * Ties one window to a document, a temporary sound file and the target object through which text
 * reaches the window. The constructor names the sound file after the window handle and enters it
 * in Files.ini in the sound folder; the target is chosen by window class on first use. Deletion
 * has three stages: the destructor tries, DeleteTemporaryFiles retries what failed in this
 * process, and DeleteLeftTemporaryFiles works from Files.ini, which outlives the process. A path
 * leaves Files.ini only when its file is gone or the entry names no temporary sound file of that
 * folder. Separate helpers choose the sound folder and find the program behind a window.
 */
#include "frontend/commands/window_data.h"

#include <cctype>
#include <cstdio>
#include <istream>
#include <vector>

#include "frontend/app/mv_common.h"
#include "frontend/commands/edit_window.h"
#include "frontend/commands/paint_brush_edit_window.h"
#include "frontend/commands/process_file_cache.h"
#include "frontend/commands/selecting_edit_window.h"
#include "frontend/commands/type_window.h"
#include "frontend/commands/win_word_window.h"
#include "platform/glyphora/word_list_text.h"

namespace {

constexpr const char* kListFileName = "Files.ini";
constexpr const char* kListSection = "Files";
constexpr const char* kPlanetSearch = "PlanetSearch";
constexpr int kPaintTextControl = 114;

// Full paths whose deletion failed, and the guard of the routine that retries them.
std::vector<CQxString> g_pending_deletions;
bool g_deleting = false;

CQxString ClassName(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

bool IsClass(const CQxString& name, const char* wanted) { return lstrcmpiA(name.GetText(), wanted) == 0; }

// GetParent also gives the owner of an owned popup, so a dialog leads to its application's main
// window and not to itself.
HWND TopLevelWindow(HWND window) {
  for (HWND parent = GetParent(window); parent != nullptr; parent = GetParent(parent)) window = parent;
  return window;
}

CQxString Title(HWND window) {
  char title[512] = {};
  GetWindowTextA(window, title, sizeof(title));
  return title;
}

CQxString Lowered(CQxString text) {
  text.toLower();
  return text;
}

// The names are simply joined, so folder must end in a backslash, as GetSoundFilesPath arranges.
CQxFileName ListFile(const CQxString& folder) { return CQxFileName(folder + CQxString(kListFileName)); }

// Whether path names a temporary sound file directly in folder (compared without case).
bool IsTemporaryFileIn(const CQxString& path, const CQxString& folder) {
  const CQxFileName name(path);
  return name.IsAbsolute() && Lowered(name.GetFolder()) == Lowered(folder) &&
         CQxWindowData::IsTemporarySoundFileName(name.GetFullName());
}

void Unlist(const CQxString& path) {
  CQxIniFile(ListFile(CQxFileName(path).GetFolder()), kListSection).DeleteKey(path);
}

}  // namespace

CQxWindowData::CQxWindowData(HWND window, const CQxUser& user, const CQxContextSelection& selection,
                             const CQxString& sound_files_path)
    : m_window(window), m_collected_data(&m_document) {
  // Eight hex digits, padded with zeros: handle 0x1A2B gives "00001A2B.WAV", the form
  // IsTemporarySoundFileName accepts.
  char name[16];
  std::snprintf(name, sizeof(name), "%8.8X", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(window)));
  m_sound_file.SetFolder(sound_files_path);
  m_sound_file.SetName(name);
  m_sound_file.SetExtension("WAV");
  // Window handles are reused by the system, so a file of the same name may remain from an earlier
  // window.
  CQxFileSystemFile(m_sound_file).DeleteFromDisk();
  const CQxString path = m_sound_file.GetOSString();
  CQxIniFile(ListFile(sound_files_path), kListSection).Write(path, path);
  SetUserAndContext(user, selection, 0);
  const CQxString class_name = ClassName(window);
  m_expected_focus_count = IsClass(class_name, "_WwG") || IsClass(class_name, "OpusWwd") ? 2 : 1;
}

CQxWindowData::~CQxWindowData() {
  m_collected_data.EndOfLife(1);
  // If the file could not be deleted, its entry stays in the list, so that a later
  // DeleteLeftTemporaryFiles can still find it.
  if (DeleteSoundFile()) Unlist(m_sound_file.GetOSString());
}

// True means that no file is left, including when there was none; a failure queues the path for
// DeleteTemporaryFiles.
bool CQxWindowData::DeleteSoundFile() {
  const CQxFileSystemFile file(m_sound_file);
  if (!file.IsOnDisk() || file.DeleteFromDisk()) return true;
  g_pending_deletions.push_back(m_sound_file.GetOSString());
  return false;
}

// The target stays owned by this object. A pointer from here may dangle after ChangeWindow with
// renew, which replaces a target that is not reusable.
CQxWindow* CQxWindowData::CreateTarget() {
  if (m_target) return m_target.get();
  bool reuse = false;
  m_target.reset(MakeTarget(&reuse));
  m_target_reuse = reuse;
  m_target->SetCollectedData(&m_collected_data);
  return m_target.get();
}

// The caller takes ownership. reuse is set only for a CQxEditWindow, and the static_cast in
// ChangeWindow depends on that.
CQxWindow* CQxWindowData::MakeTarget(bool* reuse) {
  const CQxString class_name = ClassName(m_window);
  if (IsClass(class_name, "edit")) {
    HWND ancestor = m_window;
    // Climbs exactly four levels; a shorter parent chain ends in null, which the test below
    // rejects.
    for (int i = 0; i < 4 && ancestor != nullptr; ++i) ancestor = GetParent(ancestor);
    if (GetDlgCtrlID(m_window) == kPaintTextControl && ancestor != nullptr &&
        IsClass(ClassName(ancestor), "MSPaintApp"))
      return new CQxPaintBrushEditWindow(m_window);
    const bool planet_search = Title(TopLevelWindow(m_window)).str().find(kPlanetSearch) != std::string::npos;
    auto* edit = new CQxEditWindow(m_window, planet_search ? 1 : 0);
    *reuse = edit->GetNotepadParent() != nullptr;
    return edit;
  }
  for (const char* rich : {"richedit", "RichEdit20A", "WPEditField80", "PFPpreselEditBox80"}) {
    if (IsClass(class_name, rich)) return new CQxEditWindow(m_window, 0);
  }
  if (IsClass(class_name, "WinEd80")) return new CQxSelectingEditWindow(m_window);
  for (const char* word : {"OpusWwd", "_WwG", "WPDocClient"}) {
    if (IsClass(class_name, word)) return new CQxWinWordWindow(m_window);
  }
  if (IsClass(class_name, "TextWndClass")) {
    const CQxString title = Lowered(Title(TopLevelWindow(m_window)));
    const CQxString prefix = Lowered(kPlanetSearch);
    // Here the title must begin with the name, in any case, and go on after it: "planetsearch - x"
    // matches, "PlanetSearch" alone (12 characters, not more than 12) does not. The edit branch
    // above accepts the name anywhere, but in exact case.
    if (title.Length() > prefix.Length() && title.str().compare(0, prefix.Length(), prefix.str()) == 0)
      return new CQxTypeReturnWindow(m_window);
  }
  return new CQxTypeWindow(m_window);
}

// With reset, the recognition result, the sound file and the document's progress values are
// dropped before the new user and context are set; without it they are kept.
void CQxWindowData::SetUserAndContext(const CQxUser& user, const CQxContextSelection& selection, int reset) {
  if (reset) {
    m_document.GetResult().Clear();
    DeleteSoundFile();
    m_document.SetRealTimeFactor(0.0);
    m_document.SetJumpedAround(0);
    m_document.SetAdapted(0);
  }
  m_document.SetUser(user);
  m_document.SetSoundFile(CQxSoundFile(m_sound_file.GetOSString()));
  m_document.SetContextSelection(selection);
  m_document.SetDictName(user.GetName() + CQxString("::") + selection.GetName());
}

void CQxWindowData::ChangeWindow(HWND window, int renew) {
  m_window = window;
  const CQxDocument& document = m_document;
  m_document.SetDictName(document.GetUser().GetName() + CQxString("::") + document.GetContextSelection().GetName());
  if (!renew) return;
  if (m_target_reuse && m_target) {
    static_cast<CQxEditWindow*>(m_target.get())->SetWindow(window);
    return;
  }
  // Moving the old target out empties m_target, without which CreateTarget would return the old
  // one. The old target is destroyed only when this function returns, after its successor exists.
  std::unique_ptr<CQxWindow> old = std::move(m_target);
  CreateTarget();
}

int CQxWindowData::ReadDocument(std::istream& in, const CQxString& document_folder, int show) {
  // Read into a local document first, so a stream that fails or throws leaves m_document as it
  // was.
  CQxDocument read;
  try {
    in >> read;
  } catch (const std::exception&) {
    return 0;
  }
  if (!in) return 0;
  const CQxSoundFile source = read.GetSoundFile();
  m_document = read;
  CQxFileName folder;
  folder.SetFolder(document_folder);
  const CQxFileName source_name(source.GetPath());
  // Only a sound file lying directly in document_folder is copied to this window's own file.
  // Otherwise, or if the copy fails, the document keeps the path it was read with.
  if (source_name.IsAbsolute() && Lowered(source_name.GetFolder()) == Lowered(folder.GetFolder()) &&
      CQxFileSystemFile(source_name).Copy(m_sound_file, 1))
    m_document.SetSoundFile(CQxSoundFile(m_sound_file.GetOSString()));
  if (show) ShowDocumentText();
  return 1;
}

void CQxWindowData::ShowDocumentText() {
  CQxWindow* target = CreateTarget();
  const CQxWordListText text(m_document.GetResult().GetCorrectedResult(), target->GetFormatStrings());
  // Selecting from 0 to the text length makes the insertion replace everything. A key-stroke
  // target reports length 0 and ignores selections, so there the text is typed at the caret.
  target->SetSelection(0, target->GetTextLen());
  target->ReplaceSelection(text.GetText().GetText());
  target->SetSelection(0, 0);
}

void CQxWindowData::DeleteTemporaryFiles() {
  if (g_deleting) return;
  g_deleting = true;
  // Runs backwards so that erasing an entry shifts only entries already visited: with three paths,
  // erasing index 2 leaves 0 and 1 in place. A path queued twice is harmless, as a missing file
  // counts as deleted.
  for (size_t i = g_pending_deletions.size(); i-- > 0;) {
    const CQxString path = g_pending_deletions[i];
    const CQxFileSystemFile file{CQxFileName(path)};
    if (file.IsOnDisk() && !file.DeleteFromDisk()) continue;
    Unlist(path);
    g_pending_deletions.erase(g_pending_deletions.begin() + static_cast<std::ptrdiff_t>(i));
  }
  g_deleting = false;
}

// Deletes every listed temporary file without asking whether a window still uses it, so it belongs
// before the first CQxWindowData for this folder is made.
void CQxWindowData::DeleteLeftTemporaryFiles(const CQxString& sound_files_path) {
  CQxIniFile list(ListFile(sound_files_path), kListSection);
  std::vector<CQxString> keys;
  // The keys are collected first, so that the section does not change while it is being
  // enumerated.
  list.EnumKeys([&keys](const CQxString& key, const CQxString&) { keys.push_back(key); });
  for (const CQxString& key : keys) {
    // A key that names anything else is dropped without touching the file.
    if (IsTemporaryFileIn(key, sound_files_path)) {
      const CQxFileSystemFile file{CQxFileName(key)};
      if (file.IsOnDisk() && !file.DeleteFromDisk()) continue;
    }
    list.DeleteKey(key);
  }
}

bool CQxWindowData::IsTemporarySoundFileName(const CQxString& name) {
  const std::string& n = name.str();
  // 8 digits and ".WAV" make 12 characters; checking the size first keeps the offset 8 and the
  // loop inside the string.
  if (n.size() != 12 || lstrcmpiA(n.c_str() + 8, ".WAV") != 0) return false;
  for (int i = 0; i < 8; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(n[i]))) return false;
  }
  return true;
}

CQxString CQxWindowData::GetSoundFilesPath(const CQxString& default_folder) {
  CQxString path;
  MvCommon::GetSoundFilesDirectory(&path, default_folder, 0);
  if (path.IsEmpty() || path.str().back() != '\\') path += "\\";
  CQxFileSystemDirectory(path).CreateOnDisk();
  MvCommon::SetSoundFilesDirectory(path);
  return path;
}

CQxString CQxWindowData::DefaultSoundFilesFolder(const CQxString& sound_file_folder) {
  char user[256] = {};
  DWORD size = sizeof(user);
  // A failed or empty user name falls back to "default". For user "kim" and "C:\Data\" the result
  // is "C:\Data\Front-End\kim\".
  if (!GetUserNameA(user, &size) || user[0] == 0) lstrcpyA(user, "default");
  return sound_file_folder + CQxString("Front-End\\") + CQxString(user) + CQxString("\\");
}

// Gives 1 and fills name only when the window's program is an .exe; on every 0 name is left
// untouched.
int CQxWindowData::GetWindowProgramFile(HWND window, CQxFileName* name) {
  static CQxWindowsDLL psapi = [] {
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, sizeof(system));
    return CQxString(system) + CQxString("\\PSAPI.DLL");
  }();
  using EnumModules = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, LPDWORD);
  using ModuleFileName = DWORD(WINAPI*)(HANDLE, HMODULE, LPSTR, DWORD);
  const auto enum_modules = reinterpret_cast<EnumModules>(psapi.GetFuncAddress("EnumProcessModules"));
  const auto module_file_name = reinterpret_cast<ModuleFileName>(psapi.GetFuncAddress("GetModuleFileNameExA"));
  if (enum_modules == nullptr || module_file_name == nullptr) return 0;
  DWORD process_id = 0;
  if (window == nullptr || GetWindowThreadProcessId(window, &process_id) == 0) return 0;
  const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id);
  if (process == nullptr) return 0;
  // Reading another process's module list is slow under Wine, and every focus change asks several times.
  static CQxProcessFileCache known;
  FILETIME created = {}, unused[3];
  // Process ids are reused, so the creation time is part of the cache key. Without it the cache is
  // neither searched nor filled.
  const bool timed = GetProcessTimes(process, &created, &unused[0], &unused[1], &unused[2]) != 0;
  CQxFileName file;
  if (!timed || !known.Find(process_id, created, &file)) {
    HMODULE first_module = nullptr;
    DWORD needed = 0;
    char path[1024] = {};
    // Room for one module is enough, because the first module listed is the program itself.
    const bool read = enum_modules(process, &first_module, sizeof(first_module), &needed) &&
                      module_file_name(process, first_module, path, sizeof(path)) != 0;
    if (!read) {
      CloseHandle(process);
      return 0;
    }
    file = CQxFileName(path);
    if (timed) known.Store(process_id, created, file);
  }
  CloseHandle(process);
  // Tested after the cache, so a program with another extension is remembered too but still
  // refused each time.
  if (lstrcmpiA(file.GetExtension().GetText(), "exe") != 0) return 0;
  *name = file;
  return 1;
}
