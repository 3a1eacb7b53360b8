// CQxFileNameTable: maps storage keys to the files that hold them, through the ini file pfiles.ini
// in the data directory D, and invents names for new files.
//   [Parameters] Location = D; LastName = the counter new names are taken from (decimal, missing 0);
//                KeyTexts = "escaped" for a table begun with escaped key texts, "mixed" for one that
//                held entries already when this was first recorded.
//   [Files]      <key text> = the file's full path (key text: key_text.h, one-to-one).
// A new file of a key whose data-type code is C is D\C\n.C, n the first counter value not on disk;
// a key without strings gets D\ANY\n. The counter is shared by all types and only grows. The
// backup of D\C\n.C is D\BACKUP\C\n.C. Nothing is cached: every operation reads the file as it is.
// A "mixed" table may hold entries of the earlier layout (plain key texts, QxMakePlainKeyText): a
// key without an entry under its escaped text is looked up under its plain text, and SetFileName
// and RemoveFileName replace such an entry by the escaped one.
// A table whose "Location" is not D was copied or moved with its folder: on construction every entry
// below the recorded location is moved to the same place below D, and only then is D recorded (a
// move cut short is done again next time). Entries elsewhere stay as they are.
// Refused, so that no key can reach a file outside D: codes that are not 1 to 8 letters or digits,
// and entries that do not name a file below D (an entry edited or planted by hand); a refused entry
// reads as no entry.
#ifndef RECOGNITION_STORE_FILE_NAME_TABLE_H
#define RECOGNITION_STORE_FILE_NAME_TABLE_H

#include "recognition/store/key.h"

class CQxFileNameTable : public CQxObject {
 public:
  // Moves the entries of a table copied from another folder (above), then records D under "Location".
  CQxFileNameTable(const CQxFileName& ini_file, const CQxFileName& data_directory);
  CQxString GetObjectType() const override { return "CQxFileNameTable"; }

  // The key's file, created and recorded when the key has none, its folder made when missing; *exists
  // tells whether the file is on disk. 0 (outputs unchanged) for a refused key, a folder that cannot
  // be created or a failed ini write (a key without strings cannot be recorded).
  virtual unsigned long GetFileName(unsigned long* exists, CQxFileName* name, const CQxKey& key);
  // The key's recorded file, or for a key without entry a free name that is not recorded (its folder
  // is made; *exists is 0). 0 (outputs unchanged) for a refused key or a folder that cannot be made.
  virtual unsigned long LookUpFileName(unsigned long* exists, CQxFileName* name, const CQxKey& key) const;
  // A fresh name D\E\n.E for a temporary file of extension E; only the counter keeps a trace.
  virtual unsigned long GetTemporaryFileName(unsigned long* exists, CQxFileName* name, const CQxString& extension);
  // Records name (a file below D) for the key, replacing any entry; 0 when refused or not written.
  virtual unsigned long SetFileName(const CQxFileName& name, const CQxKey& key);
  // Deletes the key's entry (the file stays); 0 when the ini file cannot be written.
  virtual unsigned long RemoveFileName(const CQxKey& key);
  // The backup name of the key's file; 0 when the key's file is not on disk.
  unsigned long GetBackupFileName(CQxFileName* name, const CQxKey& key) const;
  const CQxFileName& GetDataDirectory() const { return m_directory; }

 protected:
  // The key's text and its recorded file's path (empty when it has no valid entry); false for a
  // refused key.
  bool GetKeyAndName(CQxString* value, CQxString* key_text, const CQxKey& key) const;
  // The key's file, created and recorded when it has none (GetFileName without the disk check).
  unsigned long CreateName(CQxFileName* name, const CQxKey& key);

 private:
  // The key's file: its entry, else a free name (its folder made); *next_counter receives the
  // counter that recording the free name must store, 0 for an entry.
  unsigned long MakeFileName(CQxFileName* name, unsigned long* next_counter, const CQxKey& key) const;
  // The key's entry if it names a file below D; *plain_text receives the plain text an entry of the
  // earlier layout was found under (else it is emptied).
  bool FindEntry(const CQxKey& key, CQxFileName* name, CQxString* plain_text) const;
  bool IsBelowDirectory(const CQxString& os_path) const;
  // Rewrites the entries below location (the recorded data directory) to lie below D; false when
  // an entry could not be written.
  bool MoveEntries(const CQxString& location);

  CQxFileName m_directory;
  CQxFileName m_ini_file;
  bool m_reads_plain_texts = false;
};

#endif  // RECOGNITION_STORE_FILE_NAME_TABLE_H
