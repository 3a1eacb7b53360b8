// LOQUIM32.DLL: the text-to-speech library the front-end loads by name from the programs' folder, and
// the layout of the engine table its initialisation fills. This build's library is a stand-in: it
// offers one engine, "American English", plays nothing and appends every text it is asked to speak,
// one line each, to "loquim32.log" in the log folder of the data root.
#ifndef CLIENTS_LOQUIM32_H
#define CLIENTS_LOQUIM32_H

#include <cstddef>

inline constexpr const char* kQxLoquimLibrary = "LOQUIM32.DLL";
inline constexpr const char* kQxLoquimLogName = "loquim32.log";

// The engine table: a block of kQxTtsTableSize bytes that TtsInitialize fills. At kQxTtsCountOffset a
// 32-bit count of engines, from kQxTtsEntriesOffset one entry of kQxTtsEntrySize bytes per engine: its
// 32-bit identifier at entry byte 0, its name as a NUL-terminated text at entry byte kQxTtsNameOffset.
// The 32-bit speech status word at kQxTtsStatusOffset ends the block, so at most kQxTtsMaxEngines
// entries fit.
inline constexpr std::size_t kQxTtsTableSize = 2500;
inline constexpr std::size_t kQxTtsCountOffset = 80;
inline constexpr std::size_t kQxTtsEntriesOffset = 92;
inline constexpr std::size_t kQxTtsEntrySize = 96;
inline constexpr std::size_t kQxTtsIdOffset = 0;
inline constexpr std::size_t kQxTtsNameOffset = 44;
inline constexpr std::size_t kQxTtsStatusOffset = 2492;
inline constexpr std::size_t kQxTtsMaxEngines = (kQxTtsStatusOffset - kQxTtsEntriesOffset) / kQxTtsEntrySize;

// The entry points, exported by these names with C linkage. Results: 0 success, else a failure.
// TtsInitialize (&handle, 0, table); TtsSelectEngine (handle, engine id, 1); TtsSetFreq (handle, 11);
// TtsSpeakText (handle, 1, text, length, 1, &status word); TtsStopSpeechEx (handle, 1, 0, 0);
// TtsUninitialize (handle).
extern "C" {
typedef unsigned long (*QxTtsInitialize)(unsigned long* handle, unsigned long reserved, unsigned char* table);
typedef unsigned long (*QxTtsUninitialize)(unsigned long handle);
typedef unsigned long (*QxTtsSetFreq)(unsigned long handle, unsigned long frequency);
typedef unsigned long (*QxTtsSpeakText)(unsigned long handle, unsigned long mode, const char* text,
                                        unsigned long length, unsigned long flags, unsigned long* status);
typedef unsigned long (*QxTtsStopSpeechEx)(unsigned long handle, unsigned long mode, unsigned long, unsigned long);
typedef unsigned long (*QxTtsSelectEngine)(unsigned long handle, unsigned long engine_id, unsigned long flags);
}

#endif  // CLIENTS_LOQUIM32_H
