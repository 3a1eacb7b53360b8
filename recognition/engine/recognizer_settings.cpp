/*
 * Reads two settings through one helper that leaves its result empty when the key does not open,
 * so each caller turns a missing value into its own default: 0 or the loopback address.
 */
#include "recognition/engine/recognizer_settings.h"

#include "platform/telvancore.h"

namespace {
CQxString ReadString(const char* key_name, const char* value_name) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), key;
  CQxString value;
  if (root.OpenSubKey(key_name, key, 0)) key.GetValue(value_name, value);
  return value;
}
}  // namespace

unsigned long QxUseMCIAudio() { return ReadString(kQxAudioServerKey, kQxUseMCIValue) == CQxString("ON") ? 1 : 0; }

CQxString QxGetAudioSocketInterface() {
  CQxString address = ReadString(kQxRecognitionServerKey, kQxAudioInterfaceValue);
  return address.IsEmpty() ? CQxString(kQxLoopbackInterface) : address;
}
