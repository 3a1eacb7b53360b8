// CQxFileNameTable: maps storage keys to the files that hold them, through the ini file pfiles.ini
// in the data directory D, and invents names for new files.
//   [Parameters] Location = D; LastName = the counter new names are taken from (decimal, missing 0).
//   [Files]      <key text> = the file's full path (key text: key_text.h, one-to-one).
// A new file of a key whose data-type code is C is D\C\n.C, n the first counter value not on disk;
// the counter is shared by all types and only grows. The backup of D\C\n.C is D\BACKUP\C\n.C.
// Nothing is cached: every operation reads the file as it is now.
// Refused, so that no key can reach a file outside D: empty keys, codes that
// are not 1 to 8 letters or digits, and entries that do not name a file below D (an entry edited or
// planted by hand); a refused entry reads as no entry.
#ifndef RECOGNITION_STORE_FILE_NAME_TABLE_H
#define RECOGNITION_STORE_FILE_NAME_TABLE_H

#include "recognition/store/key.h"

class CQxFileNameTable : public CQxObject {
 public:
  // Records D under "Location".
  CQxFileNameTable(const CQxFileName& ini_file, const CQxFileName& data_directory);
  CQxString GetObjectType() const override { return "CQxFileNameTable"; }

  // The key's file, created and recorded when the key has none, its folder made when missing; *exists
  // tells whether the file is on disk.
  // 0 (outputs unchanged) for a refused key, a folder that cannot be created or a failed ini write.
  virtual unsigned long GetFileName(unsigned long* exists, CQxFileName* name, const CQxKey& key);
  // The key's recorded file. 0 (outputs unchanged) when the key has no valid entry.
  virtual unsigned long LookUpFileName(unsigned long* exists, CQxFileName* name, const CQxKey& key) const;
  // Deletes the key's entry (the file stays); 0 when the ini file cannot be written.
  virtual unsigned long RemoveFileName(const CQxKey& key);
  // The backup name of the key's file; 0 when the key's file is not on disk.
  unsigned long GetBackupFileName(CQxFileName* name, const CQxKey& key) const;
  const CQxFileName& GetDataDirectory() const { return m_directory; }

 private:
  // The key's entry if it names a file below D.
  bool ReadEntry(const CQxString& key_text, CQxFileName* name) const;
  bool IsBelowDirectory(const CQxString& os_path) const;

  CQxFileName m_directory;
  CQxFileName m_ini_file;
};

#endif  // RECOGNITION_STORE_FILE_NAME_TABLE_H
