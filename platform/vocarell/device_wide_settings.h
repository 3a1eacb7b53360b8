// The driver's device-wide tone, speed and volume in the named section that every process loading the
// driver shares (name, layout and defaults in platform/vocarell.h). After opening, each value is one
// atomic 32-bit word: no lock.
#ifndef PLATFORM_VOCARELL_DEVICE_WIDE_SETTINGS_H
#define PLATFORM_VOCARELL_DEVICE_WIDE_SETTINGS_H

#include <memory>

#include "platform/basalk/shared_memory.h"
#include "platform/vocarell/playback_effects.h"

class CQxDeviceWideSettings {
 public:
  // Opens the section; the first process creates it with the defaults. Not open when the section
  // cannot be made or another section of that name lacks the magic.
  CQxDeviceWideSettings();
  bool IsOpen() const { return m_words != nullptr; }
  // item is QXMCI_GLOBAL_TONE, QXMCI_GLOBAL_SPEED or QXMCI_GLOBAL_VOLUME; false for another item or
  // when not open (*value then unchanged).
  bool Get(DWORD item, DWORD* value) const;
  bool Set(DWORD item, DWORD value);
  // The three values; the defaults when not open.
  QxDeviceWideValues Values() const;

 private:
  volatile LONG* Word(DWORD item) const;

  std::unique_ptr<CQxSharedMemory> m_memory;
  volatile LONG* m_words = nullptr;  // magic, tone, speed, volume
};

#endif  // PLATFORM_VOCARELL_DEVICE_WIDE_SETTINGS_H
