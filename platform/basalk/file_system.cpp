/*
 * Wraps the Win32 file calls for single files and folder trees, and builds safe replacement of
 * stored files on top of them. New content goes to a temporary file beside the target, is flushed
 * to disk and then renamed over the target by QxReplaceFile, the step that CQxAtomicFile and
 * QxCopyFileAtomically share. Until that rename the target is untouched.
 */
#include "platform/basalk/file_system.h"

#include <windows.h>

#include <cstring>
#include <sstream>

#include "platform/basalk/the_os.h"

namespace {

// Both folder loops must skip these entries: "." would make them recurse into the same folder
// without end, and ".." would lead them out of the tree.
bool IsDots(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

CQxString WithBackslash(const CQxString& folder) {
  CQxFileName f;
  f.SetFolder(folder);
  return f.GetFolder();
}

}  // namespace

unsigned long CQxFileSystemFile::IsOnDisk() const {
  DWORD attributes = GetFileAttributesA(m_name.GetOSString().GetText());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

unsigned long CQxFileSystemFile::DeleteFromDisk() const {
  return DeleteFileA(m_name.GetOSString().GetText()) ? 1 : 0;
}

unsigned long CQxFileSystemFile::Copy(const CQxFileName& target, int overwrite) const {
  // The last argument of CopyFileA means "fail if the target exists", the reverse of overwrite.
  return CopyFileA(m_name.GetOSString().GetText(), target.GetOSString().GetText(), overwrite ? FALSE : TRUE)
             ? 1 : 0;
}

unsigned long CQxFileSystemFile::Move(const CQxFileName& target, int replace) const {
  // MOVEFILE_COPY_ALLOWED lets a file move to another volume, as a copy followed by a delete.
  DWORD flags = MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  return MoveFileExA(m_name.GetOSString().GetText(), target.GetOSString().GetText(), flags) ? 1 : 0;
}

CQxFileSystemDirectory::CQxFileSystemDirectory(const CQxString& folder) : m_folder(WithBackslash(folder)) {}

unsigned long CQxFileSystemDirectory::IsOnDisk() const {
  DWORD attributes = GetFileAttributesA(m_folder.GetText());
  // INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone would report a missing
  // folder as present.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

unsigned long CQxFileSystemDirectory::CreateOnDisk() const {
  if (IsOnDisk()) return 1;
  std::string path = m_folder.str();
  // Creates one level at each separator: "C:\a\b\" skips "C:", then creates "C:\a" and "C:\a\b".
  // The trailing backslash of m_folder makes the loop reach the last level.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '\\' && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (prefix.empty() || prefix.back() == ':' || (prefix.size() <= 2 && prefix[0] == '\\')) continue;
    if (!CreateDirectoryA(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return 0;
  }
  // A plain file of that name also yields ERROR_ALREADY_EXISTS, so the outcome is checked again.
  return IsOnDisk();
}

void CQxFileSystemDirectory::Walk(const std::function<void(const CQxFileName&, bool)>& visit,
                                  bool recursive) const {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((m_folder.str() + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (IsDots(data.cFileName)) continue;
    bool is_folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CQxString path = m_folder + CQxString(data.cFileName);
    if (is_folder) {
      CQxFileName entry;
      // The folder's own name becomes the last level of the path, so the entry's name and
      // extension stay empty.
      entry.SetFolder(path);
      visit(entry, true);
      if (recursive) CQxFileSystemDirectory(path).Walk(visit, true);
    } else {
      visit(CQxFileName(path), false);
    }
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

unsigned long CQxFileSystemDirectory::DeleteFromDisk() const {
  if (!IsOnDisk()) return 0;
  bool ok = true;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((m_folder.str() + "*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (IsDots(data.cFileName)) continue;
      CQxString path = m_folder + CQxString(data.cFileName);
      // The delete stands before "&& ok" so that it still runs after an earlier failure, and as
      // much as possible is removed.
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        ok = CQxFileSystemDirectory(path).DeleteFromDisk() && ok;
      else
        ok = DeleteFileA(path.GetText()) && ok;
    } while (FindNextFileA(find, &data));
    // The search handle has to be closed first, since an open one keeps the folder from being
    // removed.
    FindClose(find);
  }
  return ok && RemoveDirectoryA(m_folder.GetText()) ? 1 : 0;
}

CQxString QxGetTempFileName(const CQxString& folder) {
  CQxString where = folder.IsEmpty() ? TheOS().GetTempDirectoryName() : folder;
  char path[MAX_PATH];
  // With the number 0 the call creates the file as well as choosing its name, which reserves the
  // name; the caller has to delete the file.
  if (!GetTempFileNameA(where.GetText(), "qx", 0, path)) return CQxString();
  return CQxString(path);
}

CQxAtomicFile::CQxAtomicFile(const CQxString& target_path) : m_target(target_path) {
  CQxFileName target(target_path);
  // A bare file name needs ".\", because an empty folder would select the system's temporary
  // folder, possibly on another volume.
  CQxString folder = target.GetFolder().IsEmpty() ? CQxString(".\\") : target.GetFolder();
  m_temp = QxGetTempFileName(folder);
  if (!m_temp.IsEmpty()) m_stream.open(m_temp.GetText(), std::ios::binary | std::ios::trunc);
}

CQxAtomicFile::~CQxAtomicFile() {
  // Windows does not delete a file that this stream still holds open, so closing comes first.
  if (m_stream.is_open()) m_stream.close();
  if (!m_temp.IsEmpty()) DeleteFileA(m_temp.GetText());
}

unsigned long CQxAtomicFile::Commit() {
  if (!m_stream.is_open()) return 0;
  m_stream.flush();
  // Stream errors stick, so this one test also catches any write that failed earlier.
  bool written = static_cast<bool>(m_stream);
  m_stream.close();
  if (!written || m_stream.fail()) return 0;
  if (!QxReplaceFile(m_temp, m_target)) return 0;
  // The temporary file now is the target; the empty name tells the destructor that nothing is left
  // to delete.
  m_temp.Empty();
  return 1;
}

unsigned long QxReplaceFile(const CQxString& source, const CQxString& target) {
  // FlushFileBuffers needs write access. Share mode 0 makes the open fail while another handle is
  // in use, so Commit closes its stream beforehand.
  HANDLE h = CreateFileA(source.GetText(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  BOOL flushed = FlushFileBuffers(h);
  CloseHandle(h);
  if (!flushed) return 0;
  return MoveFileExA(source.GetText(), target.GetText(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 1
                                                                                                              : 0;
}

unsigned long QxCopyFileAtomically(const CQxString& source, const CQxString& target) {
  CQxFileName target_name(target);
  CQxString temp = QxGetTempFileName(target_name.GetFolder().IsEmpty() ? CQxString(".\\") : target_name.GetFolder());
  if (temp.IsEmpty()) return 0;
  if (CopyFileA(source.GetText(), temp.GetText(), FALSE) && QxReplaceFile(temp, target)) return 1;
  DeleteFileA(temp.GetText());
  return 0;
}

unsigned long QxWriteFileAtomically(const CQxString& path, const std::string& bytes) {
  CQxAtomicFile file(path);
  if (!file.IsOpen()) return 0;
  file.Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file.Commit();
}

bool QxReadWholeFile(const CQxString& path, std::string* bytes) {
  std::ifstream in(path.GetText(), std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  // An empty file sets failbit on content and not on in, so it counts as read and gives an empty
  // string.
  if (in.bad()) return false;
  *bytes = content.str();
  return true;
}
