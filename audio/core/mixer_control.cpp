/*
 * Follows the system volume and passes changes on to the registered machines. The constructor
 * starts the mixer thread first, because the mixer is opened with that thread's window as
 * callback. A control change then arrives on the mixer thread and runs OnMixerChange, which shares
 * the lock with Register and Unregister.
 */
#include "audio/core/mixer_control.h"

#include "audio/core/wave_driver.h"
#include "platform/basalk/the_os.h"

CQxMixerControl::CQxMixerControl() {
  CQxWaveDriver& driver = QxGetWaveDriver();
  if (driver.MixerGetNumDevs() == 0 || driver.OutGetNumDevs() == 0) return;
  m_thread = std::make_unique<CQxMixerThread>(this);
  if (m_thread->HasWindow() == 0) return;
  HMIXER mixer = nullptr;
  if (driver.MixerOpen(&mixer, 0, reinterpret_cast<DWORD_PTR>(GetWindowHandle()), 0, CALLBACK_WINDOW) ==
      MMSYSERR_NOERROR)
    m_mixer = mixer;
}

CQxMixerControl::~CQxMixerControl() {
  // Ends the thread first, so no change arrives while the control goes.
  m_thread.reset();
  if (m_mixer != nullptr && TheOS().GetSystemType() != 2) QxGetWaveDriver().MixerClose(m_mixer);
}

HWND CQxMixerControl::GetWindowHandle() const {
  return m_thread && m_thread->GetWindow() != nullptr ? m_thread->GetWindow()->GetHandle() : nullptr;
}

unsigned long CQxMixerControl::Register(CQxAudioMachineBase* machine) {
  if (machine == nullptr) return 1;
  // The mutex is recursive, so a machine may call this from OnVolumeChanged without a deadlock.
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  for (unsigned long i = 0; i < m_machines.Length(); ++i) {
    if (m_machines.Get(i) == machine) return 1;
  }
  m_machines.Insert(machine, -1);
  return 1;
}

unsigned long CQxMixerControl::Unregister(CQxAudioMachineBase* machine) {
  if (machine == nullptr) return 1;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // Testing before decrementing suits the unsigned index: length 3 visits 2, 1, 0 and an empty
  // list nothing.
  for (unsigned long i = m_machines.Length(); i-- > 0;) {
    if (m_machines.Get(i) == machine) {
      m_machines.Delete(i);
      break;
    }
  }
  return 1;
}

void CQxMixerControl::OnMixerChange() {
  DWORD volume = 0;
  if (QxGetWaveDriver().OutGetVolume(reinterpret_cast<HWAVEOUT>(0), &volume) != MMSYSERR_NOERROR) return;
  // The low word is the left channel: 65535 gives 100, and 65000 gives 99 since the division
  // truncates.
  const long percent = static_cast<long>(volume & 0xFFFF) * 100 / 65535;
  // The lock is held while machines are told, so none is deleted meanwhile.
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // The initial -1 matches no percentage, so the first successful reading is passed on.
  if (percent == m_last_volume) return;
  m_last_volume = percent;
  for (unsigned long i = 0; i < m_machines.Length(); ++i) m_machines.Get(i)->OnVolumeChanged(percent);
}

CQxMixerControl& GetMixerControl() {
  static CQxMixerControl control;
  return control;
}
