// Files and folders on disk, and the atomic replacement that every stored file goes through.
// Operations answer unsigned long, nonzero for success; the Win32 last error tells why one failed.
#ifndef PLATFORM_BASALK_FILE_SYSTEM_H
#define PLATFORM_BASALK_FILE_SYSTEM_H

#include <fstream>
#include <functional>

#include "platform/basalk/file_name.h"

class CQxFileSystemFile : public CQxObject {
 public:
  explicit CQxFileSystemFile(const CQxFileName& name) : m_name(name) {}
  CQxString GetObjectType() const override { return "CQxFileSystemFile"; }

  unsigned long IsOnDisk() const;
  unsigned long DeleteFromDisk() const;
  // Copies to target; with overwrite 0 an existing target makes the copy fail.
  unsigned long Copy(const CQxFileName& target, int overwrite) const;
  // Moves (renames) to target, replacing an existing target when replace is nonzero.
  unsigned long Move(const CQxFileName& target, int replace) const;
  const CQxFileName& GetFileName() const { return m_name; }

 private:
  CQxFileName m_name;
};

class CQxFileSystemDirectory : public CQxObject {
 public:
  // folder: the folder's OS path, with or without a trailing backslash.
  explicit CQxFileSystemDirectory(const CQxString& folder);
  CQxString GetObjectType() const override { return "CQxFileSystemDirectory"; }

  unsigned long IsOnDisk() const;
  // Creates the folder and any missing parents; nonzero also when it already exists.
  unsigned long CreateOnDisk() const;
  // Deletes the folder with everything below it.
  unsigned long DeleteFromDisk() const;
  // Calls visit for every entry (files and folders, "." and ".." left out), depth first when
  // recursive. A folder is visited before its contents.
  void Walk(const std::function<void(const CQxFileName& entry, bool is_folder)>& visit, bool recursive) const;
  const CQxString& GetFolder() const { return m_folder; }

 private:
  CQxString m_folder;  // with trailing backslash
};

// Writes a file so that a crash leaves either the old or the new content, never a torn one:
// the data goes to a unique temporary file in the target's folder, which Commit flushes, closes and
// moves over the target. Without a successful Commit the temporary file is removed.
class CQxAtomicFile {
 public:
  explicit CQxAtomicFile(const CQxString& target_path);
  ~CQxAtomicFile();
  CQxAtomicFile(const CQxAtomicFile&) = delete;
  CQxAtomicFile& operator=(const CQxAtomicFile&) = delete;

  // False when the temporary file could not be created.
  bool IsOpen() const { return m_stream.is_open(); }
  std::ofstream& Stream() { return m_stream; }
  // Nonzero when every write, the flush, the close and the replacement succeeded.
  unsigned long Commit();

 private:
  CQxString m_target, m_temp;
  std::ofstream m_stream;
};

// Makes a closed file durable (flushed to disk) and moves it over target in one replace; target keeps
// its old content when any step fails. Nonzero for success.
unsigned long QxReplaceFile(const CQxString& source, const CQxString& target);
// Copies source over target through a temporary file in target's folder and QxReplaceFile, so that a
// failed copy leaves target as it was. Nonzero for success.
unsigned long QxCopyFileAtomically(const CQxString& source, const CQxString& target);
// Writes bytes to path atomically (see CQxAtomicFile); nonzero for success.
unsigned long QxWriteFileAtomically(const CQxString& path, const std::string& bytes);
// Reads a whole file; false when it cannot be read (bytes unchanged).
bool QxReadWholeFile(const CQxString& path, std::string* bytes);
// Creates a new empty file with a unique name in folder (the system's temporary folder when empty)
// and returns its path; empty on failure.
CQxString QxGetTempFileName(const CQxString& folder);

#endif  // PLATFORM_BASALK_FILE_SYSTEM_H
