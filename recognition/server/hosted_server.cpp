/*
 * Keeps the down flags of the hosted servers and runs the program's close function at most once.
 * Methods call each other with m_lock held, so the lock must allow re-entry by its own thread.
 */
#include "recognition/server/hosted_server.h"

void CQxServerLifeCycle::SetAllDown() {
  CQxBlockExcluder hold(m_lock);
  for (unsigned long& down : m_down) down = 1;
}

void CQxServerLifeCycle::MarkInUse(unsigned long index) {
  CQxBlockExcluder hold(m_lock);
  m_down[index] = 0;
}

void CQxServerLifeCycle::OnShutdownServer(unsigned long index) {
  CQxBlockExcluder hold(m_lock);
  if (AreOtherServersDown(index))
    Close();
  else
    m_down[index] = 1;
}

void CQxServerLifeCycle::OnSystemBrokerShutDown() {
  CQxBlockExcluder hold(m_lock);
  Close();
}

void CQxServerLifeCycle::Close() {
  if (m_closing) return;
  // Set before the call, so that a shutdown event arriving during m_close returns at once.
  m_closing = true;
  m_close();
}

unsigned long CQxServerLifeCycle::AreOtherServersDown(unsigned long index) const {
  CQxBlockExcluder hold(m_lock);
  for (unsigned long i = 0; i < kQxHostedServerCount; ++i)
    if (i != index && m_down[i] != 1) return 0;
  return 1;
}

unsigned long CQxServerLifeCycle::IsDown(unsigned long index) const {
  CQxBlockExcluder hold(m_lock);
  return m_down[index];
}
