// CQxFileNameEx: a sound file's name that counts who uses the file and how (reading or writing), with
// a value its first user leaves for the others; CQxFileNameExList: the list of such names, owning its
// entries, through which machines learn whether another already writes into a file and forget a file
// when its last user leaves. Names are kept in one letter case, so names differing only in case are
// one file. No lock: the list's users run on one thread.
#ifndef AUDIO_CORE_FILE_NAME_EX_H
#define AUDIO_CORE_FILE_NAME_EX_H

#include "containers/ptr_list.h"
#include "platform/basalk/file_name.h"

// How a user uses a file (bits): 1 alone reads; any mode with 2 writes (3 counts as writing only).
enum QXFILE_USER_MODE : unsigned long { QXFILE_USER_READ = 1, QXFILE_USER_WRITE = 2 };

class CQxFileNameEx : public CQxFileName {
 public:
  // Output states.
  enum State : unsigned long { NEVER_WRITTEN = 0, WRITERS_LEFT = 1, WRITING = 2 };

  CQxFileNameEx(const CQxFileName& name, const unsigned long& user_value);
  CQxString GetObjectType() const override { return "CQxFileNameEx"; }

  unsigned long GetState() const { return m_state; }
  unsigned long GetUserValue() const { return m_user_value; }
  unsigned long GetUserCount() const { return m_readers + m_writers; }
  unsigned long AddUser(const unsigned long& mode);
  // Counts never go below 0; the last writer leaving sets the state WRITERS_LEFT.
  unsigned long RemoveUser(const unsigned long& mode);

 private:
  unsigned long m_state = NEVER_WRITTEN;
  unsigned long m_readers = 0;
  unsigned long m_writers = 0;
  unsigned long m_user_value;
};

class CQxFileNameExList : public CQxPtrList<CQxFileNameEx*> {
 public:
  CQxFileNameExList() : CQxPtrList<CQxFileNameEx*>(0, 1) {}
  ~CQxFileNameExList() override;
  CQxFileNameExList(const CQxFileNameExList&) = delete;
  CQxFileNameExList& operator=(const CQxFileNameExList&) = delete;
  CQxString GetObjectType() const override { return "CQxFileNameExList"; }

  // 1 and the entry's index when name is listed (in any letter case), else 0.
  unsigned long Find(const CQxFileName& name, unsigned long& index) const;
  // 1 when name is listed with writing users; index is set whenever the name is found.
  unsigned long IsOpenForOutput(const CQxFileName& name, unsigned long& index) const;
  // A listed name gains a user (its value stays); a new one is appended with the value.
  unsigned long AddFile(const CQxFileName& name, const unsigned long& mode, const unsigned long& user_value);
  // The name loses a user and leaves the list with its last one; an unknown name is ignored.
  unsigned long RemoveFile(const CQxFileName& name, const unsigned long& mode);
};

#endif  // AUDIO_CORE_FILE_NAME_EX_H
