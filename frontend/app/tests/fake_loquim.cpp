/*
 * Stands in for the speech library by exporting its Tts functions, which do no speech work, record
 * their calls in one shared log and return 0. A test first sets the table that TtsInitialize will
 * hand out, then lets the client run and reads the log through a pointer.
 */
#include "frontend/app/testing/fake_loquim.h"

#include <cstring>

#include "clients/loquim32.h"

namespace {
unsigned char g_table[kQxTtsTableSize] = {};
FakeLoquimLog g_log;
constexpr unsigned long kHandle = 77;
}  // namespace

extern "C" {

__declspec(dllexport) void FakeLoquimSetTable(const unsigned char* table) {
  std::memcpy(g_table, table, kQxTtsTableSize);
  // The log is reset in place, so a pointer obtained earlier from FakeLoquimLogOf stays valid but
  // sees empty records.
  g_log = FakeLoquimLog();
}

__declspec(dllexport) FakeLoquimLog* FakeLoquimLogOf() { return &g_log; }

__declspec(dllexport) unsigned long TtsInitialize(unsigned long* handle, unsigned long, unsigned char* table) {
  ++g_log.initialized;
  // The caller's buffer must hold kQxTtsTableSize bytes.
  std::memcpy(table, g_table, kQxTtsTableSize);
  *handle = kHandle;
  return 0;
}

__declspec(dllexport) unsigned long TtsUninitialize(unsigned long) {
  ++g_log.uninitialized;
  return 0;
}

__declspec(dllexport) unsigned long TtsSetFreq(unsigned long, unsigned long frequency) {
  g_log.frequencies.push_back(frequency);
  return 0;
}

__declspec(dllexport) unsigned long TtsSelectEngine(unsigned long, unsigned long engine_id, unsigned long) {
  g_log.selected_engines.push_back(engine_id);
  return 0;
}

__declspec(dllexport) unsigned long TtsSpeakText(unsigned long, unsigned long, const char* text,
                                                 unsigned long length, unsigned long, unsigned long*) {
  g_log.spoken.emplace_back(text, length);
  return 0;
}

__declspec(dllexport) unsigned long TtsStopSpeechEx(unsigned long, unsigned long, unsigned long, unsigned long) {
  ++g_log.stopped;
  return 0;
}

}  // extern "C"
