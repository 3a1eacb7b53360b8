/*
 * Looks up each setting by opening the key chain anew, reading one value and converting it.
 * Nothing is kept between calls, so a changed setting takes effect at the next read. The public
 * getters choose the subkey, the value name and the default, the helpers deal with absent keys and
 * values, and range checks come last in the getters.
 */
#include "audio/core/diccor_registry.h"

#include <cstdlib>

#include "platform/audiary/audio_data.h"
#include "platform/audiary/audio_format_desc.h"
#include "platform/basalk/registry_key.h"

namespace {

constexpr const char* kAudioServerKey = "AudioServer";
constexpr const char* kRecorderKey = "Recorder";
constexpr const char* kPlayerKey = "Player";
constexpr const char* kMaxVORLevelValue = "MaxVORLevelValue";
constexpr const char* kVORTimeout = "VORTimeout";
constexpr const char* kEOSTimeout = "EOSTimeout";
constexpr const char* kSenderRealtimeFactor = "SenderRealtimeFactor";
constexpr const char* kRoundPosition = "RoundPosition";
constexpr const char* kRoundStart = "RoundStart";
constexpr const char* kRoundEnd = "RoundEnd";
constexpr const char* kUseMCI = "UseMCI";
constexpr const char* kDataFormat = "DataFormat";

// Opens AudioServer, or one of its subkeys, without creating either. Empty subkey: AudioServer itself.
bool OpenKey(const char* subkey, CQxRegistryKey* out) {
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
  if (!root.IsOpen()) return false;
  // UseMCI and DataFormat lie directly in AudioServer, so their getters pass a null subkey.
  if (subkey == nullptr) return root.OpenSubKey(kAudioServerKey, *out, 0) != 0;
  CQxRegistryKey server;
  return root.OpenSubKey(kAudioServerKey, server, 0) != 0 && server.OpenSubKey(subkey, *out, 0) != 0;
}

bool ReadText(const char* subkey, const char* name, CQxString* text) {
  CQxRegistryKey key;
  return OpenKey(subkey, &key) && key.GetValue(name, *text) != 0;
}

long ReadNumber(const char* subkey, const char* name, long fallback) {
  CQxRegistryKey key;
  long value = fallback;
  // The result of GetValue is ignored: value already holds the fallback, and this relies on a
  // failed read leaving it alone.
  if (OpenKey(subkey, &key)) key.GetValue(name, value);
  return value;
}

unsigned long ReadName(const char* subkey, const char* name, unsigned long fallback) {
  CQxString text;
  if (!ReadText(subkey, name, &text)) return fallback;
  // The descriptor maps the name to its number; an unknown name is treated like a missing value.
  const unsigned long value = CQxAudioFormatDesc(text).GetValue();
  return value == CQxAudioFormatDesc::kUnknownValue ? fallback : value;
}

unsigned long PositiveOr(long value, unsigned long fallback) {
  // The sign is tested before the cast, since -1 cast to unsigned long would become a huge number.
  return value > 0 ? static_cast<unsigned long>(value) : fallback;
}

}  // namespace

unsigned long CQxDiccorRegistry::GetMaxVORLevelValue() const {
  // The default is given twice: the inner one serves a missing value, the outer one a stored 0 or
  // negative number. A stored -5 thus gives 20480.
  return PositiveOr(ReadNumber(kRecorderKey, kMaxVORLevelValue, kDefaultMaxVORLevelValue), kDefaultMaxVORLevelValue);
}

// A negative timeout is no timeout the devices can count to; 0 stays (end of speech at once).
unsigned long CQxDiccorRegistry::GetVORTimeout() const {
  const long value = ReadNumber(kRecorderKey, kVORTimeout, kDefaultVORTimeoutMs);
  return value < 0 ? kDefaultVORTimeoutMs : static_cast<unsigned long>(value);
}

unsigned long CQxDiccorRegistry::GetEOSTimeout() const {
  // The same rule as for the VOR timeout: a stored 0 stays 0, while -1 gives the default of 300.
  const long value = ReadNumber(kRecorderKey, kEOSTimeout, kDefaultEOSTimeoutMs);
  return value < 0 ? kDefaultEOSTimeoutMs : static_cast<unsigned long>(value);
}

float CQxDiccorRegistry::GetSenderRealtimeFactor() const {
  CQxString text;
  if (!ReadText(kRecorderKey, kSenderRealtimeFactor, &text)) return 0.0f;
  // strtof stops at the first character that does not fit, so "1.5x" gives 1.5, and text without a
  // leading number gives 0.0, the same as a missing value. The decimal point it accepts follows
  // the C locale.
  return std::strtof(text.GetText(), nullptr);
}

unsigned long CQxDiccorRegistry::GetRoundPosition() const { return ReadName(kPlayerKey, kRoundPosition, QXAUDIO_ROUND_DOWN); }
unsigned long CQxDiccorRegistry::GetRoundStart() const { return ReadName(kPlayerKey, kRoundStart, QXAUDIO_ROUND_DOWN); }
unsigned long CQxDiccorRegistry::GetRoundEnd() const { return ReadName(kPlayerKey, kRoundEnd, QXAUDIO_ROUND_UP); }

unsigned long CQxDiccorRegistry::GetUseMCI() const {
  CQxString text;
  return ReadText(nullptr, kUseMCI, &text) && text == kQxOn ? 1 : 0;
}

unsigned long CQxDiccorRegistry::GetDataFormat() const {
  const unsigned long value = ReadName(nullptr, kDataFormat, QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  // ReadName lets a known name through even if its number is 0, so that case is replaced here and
  // callers never receive 0.
  return value == 0 ? static_cast<unsigned long>(QXAUDIO_DATAFORMAT_PCM16_16KHZ) : value;
}

CQxDiccorRegistry& GetDiccorRegistry() {
  // Initialised once, even if several threads make the first call together.
  static CQxDiccorRegistry registry;
  return registry;
}
