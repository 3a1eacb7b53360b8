/*
 * Turns store keys into files through the file table and keeps three lists of named entries:
 * inputs, outputs and locks. A write runs from OpenOutputStream to CommitOutputStream or
 * DiscardOutputStream, which find its entry again by deriving the same "TMP" name from the key.
 * Operations on an existing file resolve the key through StoredFile, so they fail early when
 * nothing is stored. Most failures leave as thrown error ids, not as a returned 0. Locks exist
 * only in the list and end with this object.
 */
#include "recognition/store/local_storage.h"

#include <vector>

#include "recognition/store/data_type.h"
#include "recognition/store/persistent_manager_error.h"

namespace {

// The id is thrown as an unsigned long, and a catch clause makes no integer conversions, so a
// handler has to name exactly that type.
[[noreturn]] void Fail(QxStoreErrorId id) { throw static_cast<unsigned long>(id); }

CQxFileName WithExtension(const CQxFileName& name, const char* extension) {
  CQxFileName changed = name;
  changed.SetExtension(extension);
  return changed;
}

// Only the file's extension is converted, so the caller has to pass upper_extension in capitals.
bool HasExtension(const CQxFileName& name, const char* upper_extension) {
  CQxString extension = name.GetExtension();
  return extension.toUpper() == upper_extension;
}

// The data-type code C of a file in D\C\, or null when the file lies in no data-type folder.
const char* DataTypeFolderCode(const CQxFileName& file, const CQxFileName& directory) {
  // The root and the closing separator are cut off and the rest must equal a code. With root "D\"
  // (2 characters) and folder "D\ARF\" (6), the rest is 6 - 2 - 1 = 3 characters from position 2,
  // "ARF".
  const std::string& root = directory.GetFolder().str();
  CQxString folder = file.GetFolder();
  const std::string upper = folder.toUpper().str();
  // The length test leaves at least one character for the code and keeps the unsigned subtraction
  // below from wrapping when the folder is the root itself.
  if (upper.size() <= root.size() + 1 || CQxString(upper.substr(0, root.size())) != CQxString(root).toUpper())
    return nullptr;
  const std::string rest = upper.substr(root.size(), upper.size() - root.size() - 1);
  for (unsigned long index = 0; index < kQxDataTypeCount; ++index) {
    // The whole rest is compared, so a folder nested below a data-type folder matches nothing. The
    // table's own string is returned because rest ends with this call.
    if (rest == QxDataTypeCode(index)) return QxDataTypeCode(index);
  }
  return nullptr;
}

}  // namespace

// m_directory is read from m_table, so m_table has to stay declared before it in the class.
CQxLocalStorage::CQxLocalStorage(const CQxFileName& data_directory, const CQxFileName& ini_file)
    : m_table(ini_file, data_directory), m_directory(m_table.GetDataDirectory()) {}

CQxLocalStorage::~CQxLocalStorage() {
  m_inputs.DeleteAllObjects();
  m_outputs.DeleteAllObjects();
  m_locks.DeleteAllObjects();
}

// Searches from the newest entry back; the test decrements first, so an empty list gives -1 at
// once. The index holds only until the list changes.
long CQxLocalStorage::FindEntry(const CQxPtrList<CQxNamedStream*>& list, const CQxFileName& name) {
  for (unsigned long i = list.Length(); i-- > 0;) {
    if (list.Get(i)->GetName() == name) return static_cast<long>(i);
  }
  return -1;
}

// The entry leaves the list before it is deleted, so the list never holds a dangling pointer.
void CQxLocalStorage::DeleteEntry(CQxPtrList<CQxNamedStream*>* list, long index) {
  CQxNamedStream* entry = list->Get(static_cast<unsigned long>(index));
  list->Delete(static_cast<unsigned long>(index));
  delete entry;
}

bool CQxLocalStorage::HasOpenStream(const CQxFileName& name) const {
  return FindEntry(m_inputs, name) >= 0 || FindEntry(m_outputs, name) >= 0;
}

CQxFileName CQxLocalStorage::StoredFile(const CQxKey& key) const {
  unsigned long exists = 0;
  CQxFileName file;
  if (!m_table.LookUpFileName(&exists, &file, key) || !exists) Fail(QXSE_NO_FILE);
  return file;
}

// The entry owns the stream, so the returned reference ends with CloseInputStream or with this
// storage. A file can have one open input at a time.
std::istream& CQxLocalStorage::OpenInputStream(const CQxKey& key) {
  CQxFileName file = StoredFile(key);
  if (FindEntry(m_inputs, file) >= 0) Fail(QXSE_STREAM_OPEN);
  auto* entry = new CQxNamedInputStream(file);
  m_inputs.Insert(entry, -1);
  return entry->GetStream();
}

void CQxLocalStorage::CloseInputStream(const CQxKey& key) {
  long index = FindEntry(m_inputs, StoredFile(key));
  if (index < 0) Fail(QXSE_STREAM_NOT_OPEN);
  DeleteEntry(&m_inputs, index);
}

std::ostream& CQxLocalStorage::OpenOutputStream(const CQxKey& key) {
  unsigned long exists = 0;
  CQxFileName file;
  if (!m_table.GetFileName(&exists, &file, key)) Fail(QXSE_WRITE_FAILED);
  CQxFileName temporary = WithExtension(file, "TMP");
  // This must be tested before the new entry is made: its constructor truncates the file and would
  // wipe out what the open stream has written.
  if (FindEntry(m_outputs, temporary) >= 0) Fail(QXSE_STREAM_OPEN);
  auto* entry = new CQxNamedOutputStream(temporary);
  m_outputs.Insert(entry, -1);
  return entry->GetStream();
}

void CQxLocalStorage::CommitOutputStream(const CQxKey& key) {
  unsigned long exists = 0;
  CQxFileName file;
  // exists is not tested, because the first commit of a new key has no stored file yet.
  if (!m_table.LookUpFileName(&exists, &file, key)) Fail(QXSE_STREAM_NOT_OPEN);
  CQxFileName temporary = WithExtension(file, "TMP");
  long index = FindEntry(m_outputs, temporary);
  if (index < 0) Fail(QXSE_STREAM_NOT_OPEN);
  auto* entry = static_cast<CQxNamedOutputStream*>(m_outputs.Get(static_cast<unsigned long>(index)));
  // Closing explicitly yields the result that the destructor would drop, and it ends the writing
  // before the file is moved. The replace is tried only after a good close.
  unsigned long closed = entry->Close();
  DeleteEntry(&m_outputs, index);
  if (!closed || !QxReplaceFile(temporary.GetOSString(), file.GetOSString())) {
    CQxFileSystemFile(temporary).DeleteFromDisk();
    Fail(QXSE_WRITE_FAILED);
  }
}

// Returns quietly when nothing is open, unlike the commit. The entry goes first, which closes the
// file before it is deleted.
void CQxLocalStorage::DiscardOutputStream(const CQxKey& key) {
  unsigned long exists = 0;
  CQxFileName file;
  if (!m_table.LookUpFileName(&exists, &file, key)) return;
  CQxFileName temporary = WithExtension(file, "TMP");
  long index = FindEntry(m_outputs, temporary);
  if (index < 0) return;
  DeleteEntry(&m_outputs, index);
  CQxFileSystemFile(temporary).DeleteFromDisk();
}

// A lock is only a list entry, not a lock of the operating system. Deleting and restoring respect
// it; opening streams, committing and backing up do not look at it.
void CQxLocalStorage::LockFile(const CQxKey& key) {
  CQxFileName file = StoredFile(key);
  if (FindEntry(m_locks, file) >= 0) Fail(QXSE_FILE_LOCKED);
  m_locks.Insert(new CQxNamedStream(file), -1);
}

void CQxLocalStorage::UnlockFile(const CQxKey& key) {
  long index = FindEntry(m_locks, StoredFile(key));
  if (index < 0) Fail(QXSE_FILE_NOT_LOCKED);
  DeleteEntry(&m_locks, index);
}

void CQxLocalStorage::DeleteFile(const CQxKey& key) {
  CQxFileName file = StoredFile(key);
  if (FindEntry(m_locks, file) >= 0) Fail(QXSE_FILE_LOCKED);
  if (!CQxFileSystemFile(file).DeleteFromDisk()) Fail(QXSE_DELETE_FAILED);
  // A failed removal leaves an entry that names a missing file: the key reads as not stored.
  m_table.RemoveFileName(key);
}

unsigned long CQxLocalStorage::FileExists(const CQxKey& key) {
  unsigned long exists = 0;
  CQxFileName file;
  return m_table.LookUpFileName(&exists, &file, key) && exists ? 1 : 0;
}

unsigned long CQxLocalStorage::BackupFile(const CQxKey& key) {
  CQxFileName file = StoredFile(key);
  CQxFileName backup;
  if (!m_table.GetBackupFileName(&backup, key)) Fail(QXSE_NO_BACKUP_NAME);
  if (!CQxFileSystemDirectory(backup.GetFolder()).CreateOnDisk() ||
      !QxCopyFileAtomically(file.GetOSString(), backup.GetOSString()))
    Fail(QXSE_BACKUP_FAILED);
  return 1;
}

// The key still needs its current file on disk, since StoredFile throws before the backup is
// looked at.
unsigned long CQxLocalStorage::RestoreFile(const CQxKey& key) {
  CQxFileName file = StoredFile(key);
  if (FindEntry(m_locks, file) >= 0) Fail(QXSE_FILE_LOCKED);
  CQxFileName backup;
  if (!m_table.GetBackupFileName(&backup, key)) Fail(QXSE_NO_BACKUP_NAME);
  if (!CQxFileSystemFile(backup).IsOnDisk()) Fail(QXSE_NO_BACKUP);
  if (!QxCopyFileAtomically(backup.GetOSString(), file.GetOSString())) Fail(QXSE_RESTORE_FAILED);
  return 1;
}

unsigned long CQxLocalStorage::RemoveTemporaryFiles() {
  // The walk only collects names; deleting and moving wait until it has ended, so the folders do
  // not change under it.
  std::vector<CQxFileName> temporary, marked;
  CQxFileSystemDirectory(m_directory.GetFolder())
      .Walk(
          [&](const CQxFileName& entry, bool is_folder) {
            if (is_folder || HasOpenStream(entry)) return;
            if (HasExtension(entry, "TMP")) temporary.push_back(entry);
            if (HasExtension(entry, "DEL")) marked.push_back(entry);
          },
          true);
  for (const CQxFileName& file : temporary) CQxFileSystemFile(file).DeleteFromDisk();
  for (const CQxFileName& file : marked) {
    // An older commit renamed D\C\n.C to D\C\n.DEL before it moved the new form in: such a file is
    // moved back when it is the only copy. Every other "DEL" file is deleted.
    const char* code = DataTypeFolderCode(file, m_directory);
    // For "D\ARF\n.DEL" the stored name is "D\ARF\n.ARF": if that file exists the "DEL" file is
    // deleted, otherwise it is moved there.
    CQxFileName stored = file;
    if (code) stored.SetExtension(code);
    if (!code || CQxFileSystemFile(stored).IsOnDisk())
      CQxFileSystemFile(file).DeleteFromDisk();
    else
      CQxFileSystemFile(file).Move(stored, 0);
  }
  return 1;
}

unsigned long CQxLocalStorage::UnlockAllFiles() {
  while (m_locks.Length() != 0) DeleteEntry(&m_locks, static_cast<long>(m_locks.Length() - 1));
  return 1;
}
