// Locks and wait objects. Wait times are milliseconds; kQxInfinite waits without limit.
// A name is the current system instance's name for it (QxInstanceName, instance.h).
// Named objects leave the Win32 last error as their create call set it, so a caller can test for
// ERROR_ALREADY_EXISTS (183) right after construction.
#ifndef PLATFORM_BASALK_SYNC_OBJECTS_H
#define PLATFORM_BASALK_SYNC_OBJECTS_H

#include <mutex>
#include <vector>

#include "platform/basalk/qx_string.h"

inline constexpr unsigned long kQxInfinite = 0xFFFFFFFFul;

// Result of every wait: 1 means the time ran out; every other value counts as signalled
// (QXWAIT_ABANDONED: a mutex whose holder ended; QXWAIT_FAILED: the wait itself failed).
enum WaitReturnValue { QXWAIT_SIGNALED = 0, QXWAIT_TIMEOUT = 1, QXWAIT_ABANDONED = 2, QXWAIT_FAILED = 3 };

// How a named object is made: created or, when it exists, opened; or only opened.
enum CreateType { QXCREATE_OR_OPEN = 0, QXOPEN_EXISTING = 1 };

// A lock that its owning thread may enter again.
class CQxCriticalSection : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxCriticalSection"; }
  void Enter() { m_mutex.lock(); }
  void Leave() { m_mutex.unlock(); }

 private:
  std::recursive_mutex m_mutex;
};

// Holds a critical section for the lifetime of the object.
class CQxBlockExcluder {
 public:
  explicit CQxBlockExcluder(CQxCriticalSection& section) : m_section(section) { m_section.Enter(); }
  ~CQxBlockExcluder() { m_section.Leave(); }
  CQxBlockExcluder(const CQxBlockExcluder&) = delete;
  CQxBlockExcluder& operator=(const CQxBlockExcluder&) = delete;

 private:
  CQxCriticalSection& m_section;
};

// Base of the kernel objects one can wait on; owns its handle.
class CQxWaitObjectBase : public CQxObject {
 public:
  ~CQxWaitObjectBase() override;
  CQxWaitObjectBase(const CQxWaitObjectBase&) = delete;
  CQxWaitObjectBase& operator=(const CQxWaitObjectBase&) = delete;

  WaitReturnValue Wait(unsigned long timeout_ms);
  bool IsValid() const { return m_handle != nullptr; }
  void* GetHandle() const { return m_handle; }

 protected:
  CQxWaitObjectBase() = default;
  void* m_handle = nullptr;
};

class CQxSemaphore : public CQxWaitObjectBase {
 public:
  // An empty name makes an unnamed semaphore.
  CQxSemaphore(const CQxString& name, long initial_count, long maximum_count,
               CreateType create = QXCREATE_OR_OPEN);
  CQxString GetObjectType() const override { return "CQxSemaphore"; }
  // Nonzero on success.
  unsigned long Release(long count = 1);
};

class CQxMutex : public CQxWaitObjectBase {
 public:
  CQxMutex(const CQxString& name, int initially_owned = 0, CreateType create = QXCREATE_OR_OPEN);
  CQxString GetObjectType() const override { return "CQxMutex"; }
  unsigned long Release();
};

class CQxEvent : public CQxWaitObjectBase {
 public:
  CQxEvent(const CQxString& name, CreateType create = QXCREATE_OR_OPEN, int manual_reset = 0,
           int initially_set = 0);
  CQxString GetObjectType() const override { return "CQxEvent"; }
  unsigned long Set();
  unsigned long Reset();
};

// Waits on several objects at once (at most 64); does not own them.
class CQxMultipleWaitObject : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxMultipleWaitObject"; }
  // 0 when the object cannot be added (invalid, or 64 already held).
  unsigned long AddObject(CQxWaitObjectBase* object);
  // Waits until one object (or all, with wait_all) is signalled. When signalled is given it receives
  // the object that ended the wait (null on time-out or failure).
  WaitReturnValue Wait(unsigned long timeout_ms, CQxWaitObjectBase** signalled = nullptr, int wait_all = 0);

 private:
  std::vector<CQxWaitObjectBase*> m_objects;
};

#endif  // PLATFORM_BASALK_SYNC_OBJECTS_H
