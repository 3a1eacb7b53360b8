// The broker's table lock for one handler: waits for "Zorare Zedide Semaphore", and on release
// deletes the channel objects retired meanwhile.
#ifndef BROKER_SYSTEM_BROKER_LOCK_H
#define BROKER_SYSTEM_BROKER_LOCK_H

#include "broker/system_broker.h"

class SystemBroker::Lock {
 public:
  explicit Lock(SystemBroker& broker, unsigned long timeout_ms = kQxInfinite) : m_broker(broker) { Acquire(timeout_ms); }
  ~Lock() { Release(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  bool Acquire(unsigned long timeout_ms) {
    WaitReturnValue result = m_broker.m_table_lock->Wait(timeout_ms);
    m_held = result == QXWAIT_SIGNALED || result == QXWAIT_ABANDONED;
    return m_held;
  }
  // Releases the lock and deletes retired channels.
  void Release() {
    if (!m_held) return;
    std::vector<Retired> retired;
    retired.swap(m_broker.m_retired);
    m_held = false;
    m_broker.m_table_lock->Release();
  }
  bool IsHeld() const { return m_held; }

 private:
  SystemBroker& m_broker;
  bool m_held = false;
};

#endif  // BROKER_SYSTEM_BROKER_LOCK_H
