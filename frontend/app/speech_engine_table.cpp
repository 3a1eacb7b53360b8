/*
 * Walks the engine table entry by entry, decoding its numbers byte by byte and comparing
 * lower-cased names until the first match.
 */
#include "frontend/app/speech_engine_table.h"

#include <algorithm>
#include <cstring>

namespace {

// The least significant byte comes first: 34 12 00 00 gives 0x1234. Reading single bytes needs no
// alignment.
unsigned long GetU32(const unsigned char* at) {
  return static_cast<unsigned long>(at[0]) | static_cast<unsigned long>(at[1]) << 8 |
         static_cast<unsigned long>(at[2]) << 16 | static_cast<unsigned long>(at[3]) << 24;
}

}  // namespace

bool QxFindSpeechEngine(const unsigned char* table, const CQxString& name, unsigned long* engine_id) {
  // A count above kQxTtsMaxEngines is cut to it, so i never passes the last entry.
  const unsigned long count =
      std::min<unsigned long>(GetU32(table + kQxTtsCountOffset), static_cast<unsigned long>(kQxTtsMaxEngines));
  CQxString wanted = name;
  wanted.toLower();
  for (unsigned long i = 0; i < count; ++i) {
    const unsigned char* entry = table + kQxTtsEntriesOffset + i * kQxTtsEntrySize;
    const char* text = reinterpret_cast<const char*>(entry + kQxTtsNameOffset);
    CQxString engine(text, strnlen(text, kQxTtsEntrySize - kQxTtsNameOffset));
    if (engine.toLower() == wanted) {
      *engine_id = GetU32(entry + kQxTtsIdOffset);
      return true;
    }
  }
  return false;
}
