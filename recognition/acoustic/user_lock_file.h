// CQxUserLockFile: the lock file that keeps two processes from working on the same user's acoustic data
// at once: "<user name>.lck" in the data folder. It is created exclusively (creation fails when the
// file exists, so there is no gap between looking and creating) and named with the whole user name,
// so that users whose names share a beginning do not lock each other out. A user name that cannot
// name a file on its own (empty, a path separator or another character Windows refuses in a file
// name, a control character, "." or "..", a trailing blank or dot, longer than 200 bytes) gets no
// lock file.
#ifndef RECOGNITION_ACOUSTIC_USER_LOCK_FILE_H
#define RECOGNITION_ACOUSTIC_USER_LOCK_FILE_H

#include "platform/basalk.h"

class CQxUserLockFile : public CQxObject {
 public:
  // data_file: any file name in the data folder (only its folder is used).
  CQxUserLockFile(const CQxFileName& data_file, const CQxString& user_name);
  // Removes the lock file when this object holds it.
  ~CQxUserLockFile() override;
  CQxUserLockFile(const CQxUserLockFile&) = delete;
  CQxUserLockFile& operator=(const CQxUserLockFile&) = delete;
  CQxString GetObjectType() const override { return "CQxUserLockFile"; }

  static bool IsValidUserName(const CQxString& user_name);
  // Creates the lock file: 1 when this object now holds it (also when it held it already); 0 when it
  // exists, cannot be created or the user name is refused.
  unsigned long Create();
  // Deletes the lock file when this object holds it: 1; 0 otherwise.
  unsigned long Remove();
  unsigned long IsHeld() const { return m_held ? 1 : 0; }
  // Empty for a refused user name.
  const CQxFileName& GetFileName() const { return m_name; }

 private:
  CQxFileName m_name;
  bool m_valid;
  bool m_held = false;
};

#endif  // RECOGNITION_ACOUSTIC_USER_LOCK_FILE_H
