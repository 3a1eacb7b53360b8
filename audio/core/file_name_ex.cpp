/*
 * Tracks the users of each file by looking its name up in a linear list and letting the entry
 * adjust its own counts. Entries and searches both pass through OneCase, which makes the
 * comparison independent of letter case. Each AddFile needs a RemoveFile with the same mode, or
 * the wrong count drops and the entry stays or leaves at the wrong time.
 */
#include "audio/core/file_name_ex.h"

namespace {

CQxFileName OneCase(const CQxFileName& name) {
  CQxString text = name.GetOSString();
  text.toLower();
  return CQxFileName(text);
}

}  // namespace

CQxFileNameEx::CQxFileNameEx(const CQxFileName& name, const unsigned long& user_value)
    : CQxFileName(OneCase(name)), m_user_value(user_value) {}

unsigned long CQxFileNameEx::AddUser(const unsigned long& mode) {
  // An exact comparison, not a bit test: mode 3 fails it and is counted once, as a writer.
  // RemoveUser branches the same way.
  if (mode == QXFILE_USER_READ) {
    ++m_readers;
  } else if (mode & QXFILE_USER_WRITE) {
    ++m_writers;
    m_state = WRITING;
  }
  return 1;
}

unsigned long CQxFileNameEx::RemoveUser(const unsigned long& mode) {
  if (mode == QXFILE_USER_READ) {
    if (m_readers != 0) --m_readers;
  } else if (mode & QXFILE_USER_WRITE) {
    if (m_writers != 0) --m_writers;
    if (m_writers == 0) m_state = WRITERS_LEFT;
  }
  return 1;
}

CQxFileNameExList::~CQxFileNameExList() { DeleteAllObjects(); }

unsigned long CQxFileNameExList::Find(const CQxFileName& name, unsigned long& index) const {
  const CQxFileName wanted = OneCase(name);
  for (unsigned long i = 0; i < Length(); ++i) {
    if (static_cast<const CQxFileName&>(*Get(i)) == wanted) {
      index = i;
      return 1;
    }
  }
  return 0;
}

unsigned long CQxFileNameExList::IsOpenForOutput(const CQxFileName& name, unsigned long& index) const {
  // Find must succeed first, because index is valid only then.
  return Find(name, index) != 0 && Get(index)->GetState() == CQxFileNameEx::WRITING ? 1 : 0;
}

unsigned long CQxFileNameExList::AddFile(const CQxFileName& name, const unsigned long& mode,
                                         const unsigned long& user_value) {
  unsigned long index = 0;
  if (Find(name, index) != 0) {
    Get(index)->AddUser(mode);
    return 1;
  }
  auto* entry = new CQxFileNameEx(name, user_value);
  entry->AddUser(mode);
  Insert(entry, -1);
  return 1;
}

unsigned long CQxFileNameExList::RemoveFile(const CQxFileName& name, const unsigned long& mode) {
  unsigned long index = 0;
  if (Find(name, index) == 0) return 1;
  CQxFileNameEx* entry = Get(index);
  entry->RemoveUser(mode);
  if (entry->GetUserCount() == 0) {
    // The list stores plain pointers, so freeing the entry and removing its slot are separate
    // steps.
    delete entry;
    Delete(index);
  }
  return 1;
}
