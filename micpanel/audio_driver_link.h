// The panel's link to the dictation audio driver: opens and closes "mirovax.dll" as an installable
// driver and sends it the driver message of platform/mirovax.h, one message per operation. Sends go
// through ThePanelSystem().
#ifndef MICPANEL_AUDIO_DRIVER_LINK_H
#define MICPANEL_AUDIO_DRIVER_LINK_H

#include <windows.h>
#include <mmsystem.h>

class CQxAudioDriverLink {
 public:
  CQxAudioDriverLink() = default;
  ~CQxAudioDriverLink() { Close(); }
  CQxAudioDriverLink(const CQxAudioDriverLink&) = delete;
  CQxAudioDriverLink& operator=(const CQxAudioDriverLink&) = delete;

  // True when open (also when it already was).
  bool Open();
  void Close();
  bool IsOpen() const { return m_driver != nullptr; }

  // Each is true when the send succeeded; a get leaves *value unchanged when it did not, also while
  // the driver is not open.
  bool SetDriverVolume(unsigned long value) const;
  bool GetDriverVolume(unsigned long* value) const;
  bool SetDriverSpeed(unsigned long value) const;
  bool GetDriverSpeed(unsigned long* value) const;
  bool SetDriverTone(unsigned long value) const;
  bool GetDriverTone(unsigned long* value) const;

 private:
  bool Send(DWORD function, DWORD input, unsigned long* output) const;

  HDRVR m_driver = nullptr;
};

#endif  // MICPANEL_AUDIO_DRIVER_LINK_H
