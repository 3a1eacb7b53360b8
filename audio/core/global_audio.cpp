/*
 * Wraps each device-wide setting in a full cycle of opening, one command and closing, with
 * g_device set only in between. The six members just choose the constant that Set or Get sends.
 * CQxGlobalAudio1 keeps its own device id, so its device stays open across these cycles.
 */
#include "audio/core/global_audio.h"

namespace {

MCIDEVICEID g_device = 0;

void OpenGlobal() {
  if (g_device == 0) QxMciOpenDevice(g_device, QXMCI_OPEN_GLOBAL, 0, CQxString("CQxGlobalAudio") + QxMciApplicationID(), "");
}

void CloseGlobal() {
  MCI_GENERIC_PARMS block = {};
  // The shared id is cleared before the close is sent, so the next call opens a new device however
  // the close turns out.
  const MCIDEVICEID id = g_device;
  g_device = 0;
  QxGetMciDriver().SendCommand(id, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&block));
}

unsigned long Set(DWORD flag, unsigned long value) {
  OpenGlobal();
  QXMCI_GLOBAL_SET_PARMS block = {};
  // Only the field that belongs to flag is filled: for QXMCI_GLOBAL_SPEED and 120, dwSpeed is 120
  // and the others stay 0.
  if (flag == QXMCI_GLOBAL_TONE) block.dwTone = value;
  if (flag == QXMCI_GLOBAL_SPEED) block.dwSpeed = value;
  if (flag == QXMCI_GLOBAL_VOLUME) block.dwVolume = value;
  try {
    QxMciSendCommand(g_device, QXMCI_GLOBAL_SET, flag, &block, "", "");
  } catch (...) {
    CloseGlobal();
    throw;
  }
  CloseGlobal();
  return 1;
}

unsigned long Get(DWORD item, unsigned long& value) {
  OpenGlobal();
  QXMCI_GLOBAL_STATUS_PARMS block = {};
  block.dwItem = item;
  try {
    QxMciSendCommand(g_device, QXMCI_GLOBAL_STATUS, MCI_STATUS_ITEM, &block, "", "");
  } catch (...) {
    CloseGlobal();
    throw;
  }
  CloseGlobal();
  // Reached only after success, so a failed read leaves the caller's variable unchanged.
  value = static_cast<unsigned long>(block.dwReturn);
  return 1;
}

}  // namespace

unsigned long CQxGlobalAudio::SetVolume(const unsigned long& volume) const { return Set(QXMCI_GLOBAL_VOLUME, volume); }
unsigned long CQxGlobalAudio::GetVolume(unsigned long& volume) const { return Get(QXMCI_GLOBAL_VOLUME, volume); }
unsigned long CQxGlobalAudio::SetPlaybackSpeed(const unsigned long& speed) const {
  return Set(QXMCI_GLOBAL_SPEED, speed);
}
unsigned long CQxGlobalAudio::GetPlaybackSpeed(unsigned long& speed) const { return Get(QXMCI_GLOBAL_SPEED, speed); }
unsigned long CQxGlobalAudio::SetPlaybackTone(const unsigned long& tone) const { return Set(QXMCI_GLOBAL_TONE, tone); }
unsigned long CQxGlobalAudio::GetPlaybackTone(unsigned long& tone) const { return Get(QXMCI_GLOBAL_TONE, tone); }
MCIDEVICEID CQxGlobalAudio::GetDeviceID() { return g_device; }

CQxGlobalAudio& GetGlobalAudio() {
  static CQxGlobalAudio audio;
  return audio;
}

CQxGlobalAudio1::CQxGlobalAudio1() {
  try {
    QxMciOpenDevice(m_id, QXMCI_OPEN_GLOBAL, 0, CQxString("CQxGlobalAudio1-") + QxMciApplicationID(), "");
  } catch (...) {
    // Zero marks that nothing is open, which makes the destructor skip the close.
    m_id = 0;
  }
}

CQxGlobalAudio1::~CQxGlobalAudio1() {
  if (m_id == 0) return;
  MCI_GENERIC_PARMS block = {};
  QxGetMciDriver().SendCommand(m_id, MCI_CLOSE, 0, reinterpret_cast<DWORD_PTR>(&block));
  m_id = 0;
}
