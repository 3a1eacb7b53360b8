// A text-to-speech library for the speaker's tests (qxfakeloquim.dll): the six entry points of
// LOQUIM32.DLL over an engine table the test sets, with every call recorded.
#ifndef FRONTEND_APP_TESTING_FAKE_LOQUIM_H
#define FRONTEND_APP_TESTING_FAKE_LOQUIM_H

#include <string>
#include <vector>

inline constexpr const char* kFakeLoquimLibrary = "qxfakeloquim.dll";

struct FakeLoquimLog {
  std::vector<unsigned long> selected_engines;
  std::vector<std::string> spoken;
  std::vector<unsigned long> frequencies;
  int initialized = 0, uninitialized = 0, stopped = 0;
};

// Exported: FakeLoquimSetTable copies the table TtsInitialize hands out (kQxTtsTableSize bytes) and
// empties the log; FakeLoquimLogOf answers the log.
extern "C" {
typedef void (*FakeLoquimSetTableEntry)(const unsigned char* table);
typedef FakeLoquimLog* (*FakeLoquimLogOfEntry)();
}

#endif  // FRONTEND_APP_TESTING_FAKE_LOQUIM_H
