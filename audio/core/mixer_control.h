// CQxMixerControl: the one process-wide listener to the system mixer. It opens mixer device 0 with the
// mixer thread's hidden window as callback and, on every control change, rereads the wave-out volume
// and tells every registered wave machine when the percentage changed. Machines register from the
// threads that create and delete them while changes arrive on the mixer thread, so the list is locked.
#ifndef AUDIO_CORE_MIXER_CONTROL_H
#define AUDIO_CORE_MIXER_CONTROL_H

#include <memory>
#include <mutex>

#include "audio/core/audio_machine_base.h"
#include "audio/core/mixer_window.h"
#include "audio/core/wave_driver.h"
#include "containers/ptr_list.h"

class CQxMixerControl : public CQxMixerCallback {
 public:
  // Without a mixer or a wave-out device the control stays silent (no thread, no mixer).
  CQxMixerControl();
  ~CQxMixerControl() override;
  CQxMixerControl(const CQxMixerControl&) = delete;
  CQxMixerControl& operator=(const CQxMixerControl&) = delete;
  CQxString GetObjectType() const override { return "CQxMixerControl"; }

  // Null and a machine already registered are ignored; 1.
  unsigned long Register(CQxAudioMachineBase* machine);
  // Removes the last entry of machine; an unknown one changes nothing; 1.
  unsigned long Unregister(CQxAudioMachineBase* machine);
  // Rereads the volume of wave-out device 0 and passes a changed percentage to every machine.
  virtual void OnMixerChange();
  void OnMixerControlChange() override { OnMixerChange(); }

  bool IsMixerOpen() const { return m_mixer != nullptr; }
  // The mixer thread's window, 0 without one.
  HWND GetWindowHandle() const;

 private:
  HMIXER m_mixer = nullptr;
  long m_last_volume = -1;
  std::recursive_mutex m_mutex;  // guards the machine list and the last volume
  CQxPtrList<CQxAudioMachineBase*> m_machines{0, 1};  // not owned
  std::unique_ptr<CQxMixerThread> m_thread;
};

// The process-wide mixer control, made at the first call.
CQxMixerControl& GetMixerControl();

#endif  // AUDIO_CORE_MIXER_CONTROL_H
