/*
 * Keeps three 32-bit values in a named section that the constructor opens, and fills when new,
 * under a named mutex. Word() turns an item into an address in that section and the accessors go
 * through it, so an object whose constructor gave up answers false or returns the defaults.
 * Values() reads word by word, so its three values may straddle another process's Set().
 */
#include "platform/vocarell/device_wide_settings.h"

#include <windows.h>

#include "platform/basalk/instance.h"
#include "platform/basalk/sync_objects.h"

namespace {

constexpr unsigned long kLockWaitMs = 5000;
enum Index { kMagic = 0, kTone = 1, kSpeed = 2, kVolume = 3 };

}  // namespace

CQxDeviceWideSettings::CQxDeviceWideSettings() {
  // Every program that loads the driver shares the settings, whichever the system instance.
  CQxMutex lock(QxOutsideName(kQxMciDeviceSettingsLockName));
  if (!lock.IsValid()) return;
  const WaitReturnValue waited = lock.Wait(kLockWaitMs);
  // Giving up here leaves m_words null, which is the closed state; any other wait result goes on
  // to the section.
  if (waited == QXWAIT_TIMEOUT || waited == QXWAIT_FAILED) return;
  auto memory = std::make_unique<CQxSharedMemory>(QxOutsideName(kQxMciDeviceSettingsName), kQxMciDeviceSettingsBytes);
  if (memory->IsValid()) {
    auto* words = static_cast<volatile LONG*>(memory->GetPointer());
    if (!memory->Existed()) {
      InterlockedExchange(&words[kTone], kQxMciDefaultTone);
      InterlockedExchange(&words[kSpeed], kQxMciDefaultSpeed);
      InterlockedExchange(&words[kVolume], kQxMciDefaultVolume);
      // Written last, so that a section with the magic also has its values; if its creator stopped
      // before this, later openers refuse it.
      InterlockedExchange(&words[kMagic], static_cast<LONG>(kQxMciDeviceSettingsMagic));
    }
    // Swapping 0 for 0 changes nothing and returns the word, which makes this an atomic read.
    if (static_cast<DWORD>(InterlockedCompareExchange(&words[kMagic], 0, 0)) == kQxMciDeviceSettingsMagic) {
      // m_words points into this section, so the object must own it for as long as it lives.
      m_memory = std::move(memory);
      m_words = words;
    }
  }
  lock.Release();
}

volatile LONG* CQxDeviceWideSettings::Word(DWORD item) const {
  if (m_words == nullptr) return nullptr;
  switch (item) {
    case QXMCI_GLOBAL_TONE: return &m_words[kTone];
    case QXMCI_GLOBAL_SPEED: return &m_words[kSpeed];
    case QXMCI_GLOBAL_VOLUME: return &m_words[kVolume];
    default: return nullptr;
  }
}

bool CQxDeviceWideSettings::Get(DWORD item, DWORD* value) const {
  volatile LONG* word = Word(item);
  if (word == nullptr) return false;
  *value = static_cast<DWORD>(InterlockedCompareExchange(word, 0, 0));
  return true;
}

bool CQxDeviceWideSettings::Set(DWORD item, DWORD value) {
  volatile LONG* word = Word(item);
  if (word == nullptr) return false;
  InterlockedExchange(word, static_cast<LONG>(value));
  return true;
}

QxDeviceWideValues CQxDeviceWideSettings::Values() const {
  QxDeviceWideValues values;
  Get(QXMCI_GLOBAL_TONE, &values.tone);
  Get(QXMCI_GLOBAL_SPEED, &values.speed);
  Get(QXMCI_GLOBAL_VOLUME, &values.volume);
  return values;
}
