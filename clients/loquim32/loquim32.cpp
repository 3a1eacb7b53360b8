// The stand-in text-to-speech library: one engine, no sound; each text goes to the log.
#include "clients/loquim32.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "recognition/store/persistent_data_root.h"

namespace {

constexpr unsigned long kEngineId = 1;
constexpr const char* kEngineName = "American English";
constexpr unsigned long kHandle = 0x10051;

void PutU32(unsigned char* at, unsigned long value) {
  // Stores the low byte first, whatever the alignment of at: 1 becomes the bytes 1, 0, 0, 0.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

extern "C" {

__declspec(dllexport) unsigned long TtsInitialize(unsigned long* handle, unsigned long, unsigned char* table) {
  if (!handle || !table) return 1;
  // The caller must provide all kQxTtsTableSize bytes. Clearing them first leaves the status word
  // and the unused entries zero.
  std::memset(table, 0, kQxTtsTableSize);
  PutU32(table + kQxTtsCountOffset, 1);
  unsigned char* entry = table + kQxTtsEntriesOffset;
  PutU32(entry + kQxTtsIdOffset, kEngineId);
  // The + 1 copies the NUL as well: 17 bytes from table byte 136 (92 + 44), which stay inside the
  // 96-byte entry.
  std::memcpy(entry + kQxTtsNameOffset, kEngineName, std::strlen(kEngineName) + 1);
  *handle = kHandle;
  return 0;
}

__declspec(dllexport) unsigned long TtsUninitialize(unsigned long handle) { return handle == kHandle ? 0 : 1; }

__declspec(dllexport) unsigned long TtsSetFreq(unsigned long handle, unsigned long) {
  return handle == kHandle ? 0 : 1;
}

__declspec(dllexport) unsigned long TtsSelectEngine(unsigned long handle, unsigned long engine_id, unsigned long) {
  return handle == kHandle && engine_id == kEngineId ? 0 : 1;
}

__declspec(dllexport) unsigned long TtsSpeakText(unsigned long handle, unsigned long, const char* text,
                                                 unsigned long length, unsigned long, unsigned long* status) {
  if (handle != kHandle || !text) return 1;
  const CQxString folder = QxGetPersistentDataRoot().GetOSString() + CQxString("LOG");
  // The result is ignored because an existing folder also makes this call fail; a folder that
  // cannot be used shows at fopen.
  CreateDirectoryA(folder.GetText(), nullptr);
  const CQxString path = folder + CQxString("\\") + CQxString(kQxLoquimLogName);
  // Binary append keeps the earlier texts and stops the C runtime from turning "\r\n" into
  // "\r\r\n".
  FILE* file = std::fopen(path.GetText(), "ab");
  if (!file) return 1;
  // Writes up to the first NUL or length characters, whichever comes first: "Hello" with length
  // 100 writes 5.
  std::fwrite(text, 1, strnlen(text, length), file);
  std::fputs("\r\n", file);
  std::fclose(file);
  if (status) *status = 0;
  return 0;
}

__declspec(dllexport) unsigned long TtsStopSpeechEx(unsigned long handle, unsigned long, unsigned long,
                                                    unsigned long) {
  return handle == kHandle ? 0 : 1;
}

}  // extern "C"
