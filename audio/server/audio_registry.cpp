/*
 * Looks up each setting of the audio server in the registry and falls back to a built-in default.
 * The getters differ only in value name, subkey and default; the work lies in the helpers above
 * them, one each for text, switches, numbers and format names, and all of these reach the registry
 * through OpenKey. Nothing is kept between calls, so an edited value counts from the next call on,
 * and two calls in a row may differ.
 */
#include "audio/server/audio_registry.h"

#include <cstdlib>

#include "audio/core/diccor_registry.h"
#include "platform/audiary/audio_format_desc.h"
#include "platform/basalk/registry_key.h"

namespace {

constexpr const char* kPlayer = "Player";
constexpr const char* kRecorder = "Recorder";
constexpr const char* kCodecWarder = "CodecWarder";

// AudioServer itself (subkey null) or one of its subkeys, never created.
bool OpenKey(const char* subkey, CQxRegistryKey* out) {
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
  if (!root.IsOpen()) return false;
  // Both levels must open: a subkey is looked up below AudioServer, so without AudioServer every
  // setting takes its default.
  if (!subkey) return root.OpenSubKey("AudioServer", *out, 0) != 0;
  CQxRegistryKey server;
  return root.OpenSubKey("AudioServer", server, 0) != 0 && server.OpenSubKey(subkey, *out, 0) != 0;
}

// The fallback stands in only for a failed open or read. A text that was read is returned as it
// is, even if empty, so a caller that needs content has to check, as GetSoundFileFolder does.
CQxString Text(const char* subkey, const char* name, const char* fallback) {
  CQxRegistryKey key;
  CQxString text;
  if (OpenKey(subkey, &key) && key.GetValue(name, text)) return text;
  return fallback;
}

// The fallback is text and passes the same test as a stored value. Any stored word other than ON
// therefore turns off even a switch that defaults to ON, such as DeleteLogfile.
unsigned long Switch(const char* subkey, const char* name, const char* fallback) {
  return CQxAudioRegistry::IsOn(Text(subkey, name, fallback));
}

// The stored number is not checked against a range, so zero or a negative value reaches the
// caller.
long Number(const char* subkey, const char* name, long fallback) {
  CQxRegistryKey key;
  long value = fallback;
  if (!OpenKey(subkey, &key) || !key.GetValue(name, value)) return fallback;
  return value;
}

// Formats are stored by name and converted to their number by CQxAudioFormatDesc. Results 0 and -1
// count as no format, so a DataFormat that converts to -1 gives PCM16_16KHZ, just as a missing one
// does.
long FormatName(const char* name, long fallback) {
  CQxRegistryKey key;
  CQxString text;
  if (!OpenKey(nullptr, &key) || !key.GetValue(name, text)) return fallback;
  const long value = static_cast<long>(CQxAudioFormatDesc(text).GetValue());
  return value == 0 || value == -1 ? fallback : value;
}

}  // namespace

unsigned long CQxAudioRegistry::GetLogfile() const { return Switch(nullptr, "Logfile", "OFF"); }
unsigned long CQxAudioRegistry::GetDeleteLogfile() const { return Switch(nullptr, "DeleteLogfile", "ON"); }
unsigned long CQxAudioRegistry::GetLogfileName(CQxString& name) const {
  // The default name counts as success too, so the result is 1 in either case.
  name = Text(nullptr, "LogfileName", "sonavel.log");
  return 1;
}
long CQxAudioRegistry::GetMaxLogfileSize() const { return Number(nullptr, "MaxLogfileSize", 0); }
unsigned long CQxAudioRegistry::GetDebugOutput() const { return Switch(nullptr, "DebugOutput", "OFF"); }
long CQxAudioRegistry::GetMaxDebugLines() const { return Number(nullptr, "MaxDebugLines", 0); }
QXAUDIO_DATAFORMAT CQxAudioRegistry::GetDataFormat() const {
  return static_cast<QXAUDIO_DATAFORMAT>(FormatName("DataFormat", QXAUDIO_DATAFORMAT_PCM16_16KHZ));
}
QXAUDIO_FILEFORMAT CQxAudioRegistry::GetFileFormat() const {
  return static_cast<QXAUDIO_FILEFORMAT>(FormatName("FileFormat", QXAUDIO_FILEFORMAT_WAVE));
}
unsigned long CQxAudioRegistry::GetUseMCI() const { return Switch(nullptr, "UseMCI", "OFF"); }
unsigned long CQxAudioRegistry::GetShowMessageBoxIfCheckInstallationFailed() const {
  return Switch(nullptr, "ShowMessageBoxIfCheckInstallationFailed", "OFF");
}
long CQxAudioRegistry::GetPlayVolume() const { return Number(kPlayer, "Volume", 100); }
long CQxAudioRegistry::GetPlayLevelInterval() const { return Number(kPlayer, "LevelInterval", 500); }
long CQxAudioRegistry::GetPlayPositionInterval() const { return Number(kPlayer, "PositionInterval", 100); }
unsigned long CQxAudioRegistry::GetPlayerTester() const { return Switch(kPlayer, "Tester", "OFF"); }
unsigned long CQxAudioRegistry::GetPlayerHandleException() const { return Switch(kPlayer, "HandleException", "OFF"); }
long CQxAudioRegistry::GetVORLevel() const { return Number(kRecorder, "VORLevel", 5); }
long CQxAudioRegistry::GetRecordLevelInterval() const { return Number(kRecorder, "LevelInterval", 500); }
long CQxAudioRegistry::GetRecordLengthInterval() const { return Number(kRecorder, "LengthInterval", 100); }
long CQxAudioRegistry::GetEOSTimeout() const {
  // Taken from the core's own constant, so that server and core cannot drift apart on the default.
  return Number(kRecorder, "EOSTimeout", static_cast<long>(CQxDiccorRegistry::kDefaultEOSTimeoutMs));
}
unsigned long CQxAudioRegistry::GetRecorderTester() const { return Switch(kRecorder, "Tester", "OFF"); }
unsigned long CQxAudioRegistry::GetRecorderHandleException() const {
  return Switch(kRecorder, "HandleException", "OFF");
}
float CQxAudioRegistry::GetSenderRealtimeFactor() const {
  // strtof reads as far as the text is a number: "1.5x" gives 1.5, and text without a leading
  // number gives 0.
  return std::strtof(Text(kRecorder, "SenderRealtimeFactor", "0.0").GetText(), nullptr);
}
long CQxAudioRegistry::GetDiskspaceLimit() const { return Number(kRecorder, "DiskspaceLimit", 0); }
unsigned long CQxAudioRegistry::GetCodecWarderUseIt() const { return Switch(kCodecWarder, "UseIt", "OFF"); }
CQxString CQxAudioRegistry::GetCodecWarderExecutable() const {
  return Text(kCodecWarder, "Executable", "codecward.exe");
}
unsigned long CQxAudioRegistry::GetCodecWarderVisible() const { return Switch(kCodecWarder, "Visible", "ON"); }
long CQxAudioRegistry::GetCodecWarderCheckInterval() const { return Number(kCodecWarder, "CheckInterval", 60); }

CQxString CQxAudioRegistry::GetSoundFileFolder() const {
  CQxString folder = Text(nullptr, "SoundFileFolder", "C:\\BREVO\\TESTDATA\\SOUNDS\\");
  // Emptiness is tested first because back() on an empty string is undefined. The added backslash
  // lets callers append a file name directly: C:\SND becomes C:\SND\.
  if (folder.IsEmpty() || folder.str().back() != '\\') folder = folder + CQxString("\\");
  return folder;
}
CQxString CQxAudioRegistry::GetRecognizerHosts() const { return Text(kRecorder, "RecognizerHosts", "127.0.0.1"); }

CQxAudioRegistry& TheAudioRegistry() {
  // A local static is initialised once even when several threads make the first call together.
  static CQxAudioRegistry registry;
  return registry;
}
