/*
 * Passes messages inside one process by running the receiver's callback within the sender's Send.
 * A receiver enters a weak reference to its State in a name table; a sender that binds holds a
 * shared one, so the State and its mutex can outlive the receiver. Send needs a target bound by
 * OpenConnection, SetReceiver or Move. The State's mutex is held through the callback, so
 * destroying or rebinding a receiver waits for a delivery running on another thread.
 */
#include "platform/telvancore/direct_channel.h"

#include <windows.h>

#include <map>
#include <string>

struct CQxDirectReceiver::State {
  std::recursive_mutex mutex;  // held while delivering; a callback may send again
  QxReceiveCallback callback = nullptr;
  void* context = nullptr;
  bool alive = false;
  int senders = 0;
};

namespace {

std::mutex g_table_mutex;
std::map<std::string, std::weak_ptr<CQxDirectReceiver::State>>& Table() {
  // Allocated once and not freed, so a receiver destroyed late in process exit still finds a valid
  // table.
  static auto* table = new std::map<std::string, std::weak_ptr<CQxDirectReceiver::State>>;
  return *table;
}

}  // namespace

CQxDirectReceiver::CQxDirectReceiver(const CQxString& channel_name, QxReceiveCallback callback, void* context)
    : CQxReceiverBase(channel_name), m_state(std::make_shared<State>()) {
  m_state->callback = callback;
  m_state->context = context;
  std::lock_guard<std::mutex> lock(g_table_mutex);
  auto& slot = Table()[channel_name.str()];
  // A living receiver holds the name: this one keeps alive false and stays out of the table.
  if (!slot.expired()) return;
  slot = m_state;
  m_state->alive = true;
}

CQxDirectReceiver::~CQxDirectReceiver() {
  {
    std::lock_guard<std::mutex> lock(g_table_mutex);
    auto it = Table().find(m_name.str());
    // A duplicate that never got the name must leave the owner's entry in place, hence the
    // comparison.
    if (it != Table().end() && it->second.lock() == m_state) Table().erase(it);
  }
  std::lock_guard<std::recursive_mutex> lock(m_state->mutex);
  // Bound senders still hold the State; from here on their Send returns CLOSED.
  m_state->alive = false;
}

bool CQxDirectReceiver::IsAlive() const {
  std::lock_guard<std::recursive_mutex> lock(m_state->mutex);
  return m_state->alive;
}

bool CQxDirectReceiver::IsConnected() const {
  std::lock_guard<std::recursive_mutex> lock(m_state->mutex);
  return m_state->alive && m_state->senders > 0;
}

void CQxDirectReceiver::Rebind(QxReceiveCallback callback, void* context) {
  std::lock_guard<std::recursive_mutex> lock(m_state->mutex);
  m_state->callback = callback;
  m_state->context = context;
}

CQxDirectSender::CQxDirectSender(const CQxString& channel_name) : CQxSenderBase(channel_name) {}

QXCOMMRETVAL CQxDirectSender::OpenConnection(unsigned long timeout_ms) {
  ULONGLONG deadline = GetTickCount64() + timeout_ms;
  for (;;) {
    std::shared_ptr<CQxDirectReceiver::State> target;
    {
      std::lock_guard<std::mutex> lock(g_table_mutex);
      auto it = Table().find(m_name.str());
      if (it != Table().end()) target = it->second.lock();
    }
    if (target) {
      std::lock_guard<std::mutex> lock(m_mutex);
      // Opening again on the same State must not count this sender twice; a later receiver of the
      // name has another State.
      if (m_target != target) {
        if (m_target) {
          std::lock_guard<std::recursive_mutex> old(m_target->mutex);
          --m_target->senders;
        }
        std::lock_guard<std::recursive_mutex> now(target->mutex);
        ++target->senders;
        m_target = target;
      }
      return QXCOMM_OK;
    }
    if (GetTickCount64() >= deadline) return QXCOMM_PENDING;
    Sleep(10);
  }
}

QXCOMMRETVAL CQxDirectSender::Send(const CQxMessage& message, unsigned long timeout_ms) {
  std::shared_ptr<CQxDirectReceiver::State> target;
  {
    // Released before the callback runs, so that the callback may send through this sender again.
    std::lock_guard<std::mutex> lock(m_mutex);
    target = m_target;
  }
  if (!target) return QXCOMM_CLOSED;
  std::lock_guard<std::recursive_mutex> lock(target->mutex);
  if (!target->alive || !target->callback) return QXCOMM_CLOSED;
  auto* copy = new CQxMessage(message);
  // The copy carries the read position too: a message already read up to byte 4 would otherwise
  // arrive at byte 4.
  copy->Reset();
  target->callback(target->context, copy);
  return QXCOMM_OK;
}

void CQxDirectSender::CloseConnection() { SetReceiver(nullptr); }

bool CQxDirectSender::IsConnected() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_target) return false;
  std::lock_guard<std::recursive_mutex> target(m_target->mutex);
  return m_target->alive;
}

void CQxDirectSender::SetReceiver(CQxDirectReceiver* receiver) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Rebinding to the same receiver takes its count from 1 to 0 and back to 1.
  if (m_target) {
    std::lock_guard<std::recursive_mutex> old(m_target->mutex);
    --m_target->senders;
  }
  m_target = receiver ? receiver->GetState() : nullptr;
  if (m_target) {
    std::lock_guard<std::recursive_mutex> now(m_target->mutex);
    ++m_target->senders;
    m_name = receiver->GetConnectionName();
  }
}

void CQxDirectSender::Move(CQxDirectSender& other) {
  if (&other == this) return;
  // Locks both without deadlock even when two senders are moved into each other at once.
  std::scoped_lock lock(m_mutex, other.m_mutex);
  if (m_target) {
    std::lock_guard<std::recursive_mutex> old(m_target->mutex);
    --m_target->senders;
  }
  // The target's count stays as it is, since other's share passes to this sender.
  m_target = std::move(other.m_target);
  other.m_target = nullptr;
  m_name = other.m_name;
}
