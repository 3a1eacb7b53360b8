/*
 * Turns each get or set into one request to the open driver. The public operations all go through
 * Send, which fails without sending while no driver handle is held; Open must therefore succeed
 * first.
 */
#include "micpanel/audio_driver_link.h"

#include "micpanel/panel_system.h"
#include "platform/mirovax.h"

bool CQxAudioDriverLink::Open() {
  if (m_driver == nullptr) m_driver = OpenDriver(L"mirovax.dll", nullptr, 0);
  return m_driver != nullptr;
}

void CQxAudioDriverLink::Close() {
  if (m_driver == nullptr) return;
  CloseDriver(m_driver, 0, 0);
  // Clearing the handle makes a second Close do nothing, which matters as the destructor calls it
  // as well.
  m_driver = nullptr;
}

// The reply lands in a local and is copied out after success, so a failed get leaves the caller's
// value alone. A result of 0 from the driver means failure.
bool CQxAudioDriverLink::Send(DWORD function, DWORD input, unsigned long* output) const {
  if (m_driver == nullptr) return false;
  DWORD value = 0;
  const QXDRV_REQUEST request = {function, &input};
  const QXDRV_REPLY reply = {&value};
  if (ThePanelSystem().send_driver_message(m_driver, QXDRV_AUDIO_CONTROL, reinterpret_cast<LPARAM>(&request),
                                           reinterpret_cast<LPARAM>(&reply)) == 0) {
    return false;
  }
  if (output != nullptr) *output = value;
  return true;
}

bool CQxAudioDriverLink::SetDriverVolume(unsigned long value) const { return Send(QXDRV_SET_VOLUME, value, nullptr); }
bool CQxAudioDriverLink::GetDriverVolume(unsigned long* value) const { return Send(QXDRV_GET_VOLUME, 0, value); }
bool CQxAudioDriverLink::SetDriverSpeed(unsigned long value) const { return Send(QXDRV_SET_SPEED, value, nullptr); }
bool CQxAudioDriverLink::GetDriverSpeed(unsigned long* value) const { return Send(QXDRV_GET_SPEED, 0, value); }
bool CQxAudioDriverLink::SetDriverTone(unsigned long value) const { return Send(QXDRV_SET_TONE, value, nullptr); }
bool CQxAudioDriverLink::GetDriverTone(unsigned long* value) const { return Send(QXDRV_GET_TONE, 0, value); }
