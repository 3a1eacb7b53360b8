/*
 * Wraps Win32 semaphores, mutexes and events, which share one handle and one Wait through their
 * base class. Each constructor maps the name to the current instance and then opens or creates the
 * object. A failed constructor leaves a null handle, after which waits report QXWAIT_FAILED and
 * the other operations return 0. Both kinds of wait translate their Win32 result through
 * FromWin32.
 */
#include "platform/basalk/sync_objects.h"

#include <windows.h>

#include "platform/basalk/instance.h"

namespace {

// The current instance's name (instance.h), null for an unnamed object.
class ObjectName {
 public:
  explicit ObjectName(const CQxString& name) : m_name(QxInstanceName(name)) {}
  const char* OrNull() const { return m_name.IsEmpty() ? nullptr : m_name.GetText(); }

 private:
  CQxString m_name;
};

WaitReturnValue FromWin32(DWORD result) {
  if (result == WAIT_TIMEOUT) return QXWAIT_TIMEOUT;
  if (result == WAIT_FAILED) return QXWAIT_FAILED;
  // Abandoned results carry the object's index: 130 is WAIT_ABANDONED_0 (128) plus index 2. What
  // remains after these tests is the signalled range, which starts at 0.
  if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + MAXIMUM_WAIT_OBJECTS) return QXWAIT_ABANDONED;
  return QXWAIT_SIGNALED;
}

}  // namespace

CQxWaitObjectBase::~CQxWaitObjectBase() {
  if (m_handle) CloseHandle(m_handle);
}

WaitReturnValue CQxWaitObjectBase::Wait(unsigned long timeout_ms) {
  if (!m_handle) return QXWAIT_FAILED;
  return FromWin32(WaitForSingleObject(m_handle, timeout_ms));
}

CQxSemaphore::CQxSemaphore(const CQxString& name, long initial_count, long maximum_count, CreateType create) {
  const ObjectName object(name);
  m_handle = create == QXOPEN_EXISTING
                 ? OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, object.OrNull())
                 : CreateSemaphoreA(nullptr, initial_count, maximum_count, object.OrNull());
}

unsigned long CQxSemaphore::Release(long count) {
  // Windows refuses a release that would exceed the maximum count and leaves the count as it was.
  return m_handle && ReleaseSemaphore(m_handle, count, nullptr) ? 1 : 0;
}

CQxMutex::CQxMutex(const CQxString& name, int initially_owned, CreateType create) {
  const ObjectName object(name);
  // For a mutex that already exists Windows ignores the request for initial ownership, so the
  // caller must still wait for it.
  m_handle = create == QXOPEN_EXISTING ? OpenMutexA(MUTEX_ALL_ACCESS, FALSE, object.OrNull())
                                       : CreateMutexA(nullptr, initially_owned ? TRUE : FALSE, object.OrNull());
}

// Succeeds just for the thread that owns the mutex, and each successful wait needs its own
// release.
unsigned long CQxMutex::Release() { return m_handle && ReleaseMutex(m_handle) ? 1 : 0; }

CQxEvent::CQxEvent(const CQxString& name, CreateType create, int manual_reset, int initially_set) {
  const ObjectName object(name);
  // Without manual_reset, a successful wait resets the event, so one Set lets a single waiter
  // through.
  m_handle = create == QXOPEN_EXISTING
                 ? OpenEventA(EVENT_ALL_ACCESS, FALSE, object.OrNull())
                 : CreateEventA(nullptr, manual_reset ? TRUE : FALSE, initially_set ? TRUE : FALSE,
                                object.OrNull());
}

unsigned long CQxEvent::Set() { return m_handle && SetEvent(m_handle) ? 1 : 0; }
unsigned long CQxEvent::Reset() { return m_handle && ResetEvent(m_handle) ? 1 : 0; }

unsigned long CQxMultipleWaitObject::AddObject(CQxWaitObjectBase* object) {
  if (!object || !object->IsValid() || m_objects.size() >= MAXIMUM_WAIT_OBJECTS) return 0;
  // Just the pointer is kept, so the object must outlive every later Wait on this list.
  m_objects.push_back(object);
  return 1;
}

WaitReturnValue CQxMultipleWaitObject::Wait(unsigned long timeout_ms, CQxWaitObjectBase** signalled,
                                            int wait_all) {
  if (signalled) *signalled = nullptr;
  if (m_objects.empty()) return QXWAIT_FAILED;
  std::vector<HANDLE> handles;
  for (CQxWaitObjectBase* object : m_objects) handles.push_back(object->GetHandle());
  // When waiting for one object and several are signalled, Windows reports the lowest index, so
  // objects added earlier take precedence.
  DWORD result = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                        wait_all ? TRUE : FALSE, timeout_ms);
  WaitReturnValue value = FromWin32(result);
  if (signalled && (value == QXWAIT_SIGNALED || value == QXWAIT_ABANDONED)) {
    // Subtracting the base of the matching range gives the index into m_objects, which has the
    // same order as handles.
    DWORD base = value == QXWAIT_SIGNALED ? WAIT_OBJECT_0 : WAIT_ABANDONED_0;
    *signalled = m_objects[result - base];
  }
  return value;
}
