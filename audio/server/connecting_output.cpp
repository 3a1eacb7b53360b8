/*
 * Runs the connect function on a detached thread, which leaves its result in a state block that it
 * shares with the owner, so the block lives as long as either needs it. The puts wait for that
 * result and then go straight to the connected output. If it refuses one, its error code becomes
 * this object's.
 */
#include "audio/server/connecting_output.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct CQxConnectingOutput::Shared {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;  // the owner has gone: nothing is handed over or called any more
  unsigned long error = 0;
  std::unique_ptr<CQxExternalData> output;
  Failed failed;
};

CQxConnectingOutput::CQxConnectingOutput(const CQxString& name, unsigned long remote, Connect connect,
                                         Failed failed, unsigned long wait_ms)
    : CQxExternalData(name, nullptr, nullptr), m_shared(std::make_shared<Shared>()), m_remote(remote),
      m_wait_ms(wait_ms) {
  // The callback runs with the shared lock held, so it must not put into, query or destroy this
  // output.
  m_shared->failed = std::move(failed);
  std::thread([shared = m_shared, connect = std::move(connect)] {
    std::unique_ptr<CQxExternalData> output;
    unsigned long error = 0;
    try {
      output = connect();
    } catch (const CQxException& e) {
      // Error 0 means success here, so an exception with code 0 needs a substitute or the failure
      // callback would be skipped.
      error = e.GetErrorCode() ? e.GetErrorCode() : kQxSenderNotConnected;
    } catch (...) {
      error = kQxSenderNotConnected;
    }
    // Declared after output, so an early return releases the lock before the late output is
    // destroyed.
    std::unique_lock<std::mutex> hold(shared->lock);
    shared->finished = true;
    shared->error = error;
    if (shared->abandoned) return;  // the output made too late goes with this thread
    shared->output = std::move(output);
    shared->done.notify_all();
    // Told under the lock, so that the owner cannot go while it is told.
    if (error && shared->failed) shared->failed(error);
  }).detach();
}

CQxConnectingOutput::~CQxConnectingOutput() {
  // Outlives the locked block, so the connected output is destroyed without holding the lock.
  std::unique_ptr<CQxExternalData> output;
  {
    std::lock_guard<std::mutex> hold(m_shared->lock);
    m_shared->abandoned = true;
    output = std::move(m_shared->output);
  }
}

bool CQxConnectingOutput::IsConnected() const {
  std::lock_guard<std::mutex> hold(m_shared->lock);
  return m_shared->output != nullptr;
}

CQxExternalData* CQxConnectingOutput::Output() {
  std::unique_lock<std::mutex> hold(m_shared->lock);
  // Waits for finished, not for an output, so a failed connection ends the wait at once. After a
  // time-out a later put waits anew and can still succeed.
  if (!m_shared->done.wait_for(hold, std::chrono::milliseconds(m_wait_ms), [&] { return m_shared->finished; })) {
    m_error = kQxSenderNotConnected;
    return nullptr;
  }
  if (!m_shared->output) m_error = m_shared->error;
  return m_shared->output.get();
}

template <typename Put>
unsigned long CQxConnectingOutput::Forward(Put put) {
  CQxExternalData* output = Output();
  if (!output) return 0;
  if (put(*output)) return 1;
  m_error = output->GetErrorCode();
  return 0;
}

unsigned long CQxConnectingOutput::PutData(const CQxAudioData& data) {
  return Forward([&](CQxExternalData& o) { return o.PutData(data); });
}
unsigned long CQxConnectingOutput::PutStop(unsigned long value) {
  return Forward([&](CQxExternalData& o) { return o.PutStop(value); });
}
unsigned long CQxConnectingOutput::PutEOS(unsigned long value) {
  return Forward([&](CQxExternalData& o) { return o.PutEOS(value); });
}
unsigned long CQxConnectingOutput::PutTimestamp(unsigned long time) {
  return Forward([&](CQxExternalData& o) { return o.PutTimestamp(time); });
}
