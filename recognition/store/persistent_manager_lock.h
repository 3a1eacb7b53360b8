// CQxPersistentManagerLock: holds the persistent data manager's critical section for its lifetime,
// also when the scope is left by an exception. The section is re-entrant for its owning thread.
#ifndef RECOGNITION_STORE_PERSISTENT_MANAGER_LOCK_H
#define RECOGNITION_STORE_PERSISTENT_MANAGER_LOCK_H

#include "platform/basalk.h"

class CQxPersistentManagerLock : public CQxObject {
 public:
  explicit CQxPersistentManagerLock(CQxCriticalSection& section) : m_section(section) { m_section.Enter(); }
  ~CQxPersistentManagerLock() override { m_section.Leave(); }
  CQxPersistentManagerLock(const CQxPersistentManagerLock&) = delete;
  CQxPersistentManagerLock& operator=(const CQxPersistentManagerLock&) = delete;
  CQxString GetObjectType() const override { return "CQxPersistentManagerLock"; }

 private:
  CQxCriticalSection& m_section;
};

#endif  // RECOGNITION_STORE_PERSISTENT_MANAGER_LOCK_H
