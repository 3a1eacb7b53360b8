// Lemmora.dll: the background-lexicon library. Eight plain cdecl exports over one process-wide lexicon
// slot that holds at most one open background-lexicon file (.BLD). Callers load the library by path and
// bind the exports by name (the pointer types below), or link it directly.
// The library takes no locks: its lexicon and read buffer are shared by all calls, so callers must not
// let calls overlap. No export throws or shows anything; every failure is a result code.
#ifndef BACKGROUND_LEXICON_LEMMORA_H
#define BACKGROUND_LEXICON_LEMMORA_H

#include <cstdint>

#ifdef LEMMORA_BUILDING_DLL
#define LEMMORA_API extern "C" __declspec(dllexport)
#else
#define LEMMORA_API extern "C" __declspec(dllimport)
#endif

// Result codes of the exports.
enum QXLEMMORA_RESULT : int {
  QXLEMMORA_OK = 0,                 // done; for look-ups: found as given
  QXLEMMORA_NOT_FOUND = 1,          // no form of the word is in the lexicon (lists: some word was not)
  QXLEMMORA_FOUND_LOWER_CASE = 2,   // LemmoraCheckWord: found lower-cased
  QXLEMMORA_FOUND_CAPITALISED = 3,  // LemmoraCheckWord: found with only its first letter in capitals
  QXLEMMORA_FAILURE = -1,           // bad argument, bad file, read failure
  QXLEMMORA_NO_LEXICON = -2,        // no lexicon open; for LemmoraInstantiate: the file is missing
  QXLEMMORA_STRING_TOO_LONG = -3,   // some string of the entry is not shorter than entrySize
  QXLEMMORA_TOO_MANY_STRINGS = -4,  // the word has more strings than maxEntries
};

inline constexpr uint32_t QXLEMMORA_FIXED_NUMBER = 99997;
inline constexpr uint32_t QXLEMMORA_LIBRARY_NUMBER = 201;
inline constexpr int QXLEMMORA_TEXT_SIZE = 256;

// The lexicon's information record, filled by LemmoraGetInfo; the caller owns it. Texts are
// zero-terminated. A caller sizes its look-up buffers as entrySize = longestString + 1 and
// maxEntries = largestCount + 1; both limits are at most 255, what an entry block can hold.
struct LEMMORAINFO {
  uint32_t number1;
  uint32_t number2;
  int32_t versionMajor;  // number at the start of the version text
  int32_t versionMinor;  // number after its first dot, 0 without a dot
  char text1[QXLEMMORA_TEXT_SIZE];
  char text2[QXLEMMORA_TEXT_SIZE];
  char text3[QXLEMMORA_TEXT_SIZE];
  char text4[QXLEMMORA_TEXT_SIZE];
  char text5[QXLEMMORA_TEXT_SIZE];
  uint32_t number3;
  uint32_t fixedNumber;  // always QXLEMMORA_FIXED_NUMBER
  uint32_t number4;
  uint32_t number5;
  char text6[QXLEMMORA_TEXT_SIZE];
  uint32_t checkWord;
  uint32_t longestString;  // greatest string length (without terminator) of any entry
  uint32_t largestCount;   // greatest number of strings of any word
  uint32_t number6;
  uint32_t libraryNumber;  // always QXLEMMORA_LIBRARY_NUMBER, set even when no lexicon is open
};
// The record crosses module borders as it stands: 13 four-byte fields and six texts, no padding.
static_assert(sizeof(LEMMORAINFO) == 13 * 4 + 6 * QXLEMMORA_TEXT_SIZE, "LEMMORAINFO layout");

// Opens fileName (at most its first 250 characters), or fileName + ".BLD" when that does not open,
// and makes it the process's lexicon. Missing in both forms: -2 and the previous lexicon stays;
// otherwise the previous lexicon is closed first and a file that fails to open leaves none (-1).
LEMMORA_API int __cdecl LemmoraInstantiate(const char* fileName);
// Closes the open lexicon, if any; always 0.
LEMMORA_API int __cdecl LemmoraFree();
// Fills *info from the open lexicon's information block (read afresh). libraryNumber is set first;
// with no lexicon open nothing else is written (-2).
LEMMORA_API int __cdecl LemmoraGetInfo(LEMMORAINFO* info);
// Looks word up by its exact spelling. Found with a null buffer: 0 and nothing written. Found: its
// strings fill buffer from the first of maxEntries slots of entrySize bytes each, zero-terminated;
// the slot after the last begins with a zero byte when there is one.
LEMMORA_API int __cdecl LemmoraRead(const char* word, char* buffer, int entrySize, int maxEntries);
// LemmoraRead of the first form found: as given, lower-cased, capitalised.
LEMMORA_API int __cdecl LemmoraReadCC(const char* word, char* buffer, int entrySize, int maxEntries);
// Reads count words (word i at words + i * wordStride) into buffer (list i at buffer + i * entrySize *
// maxEntries), clearing all count * entrySize * maxEntries bytes first. Stops at the first result other
// than 0 or 1 and returns it; else 1 when some word was not found (its slots stay zero), 0 when all were.
LEMMORA_API int __cdecl LemmoraReadList(const char* words, char* buffer, int count, int wordStride,
                                        int entrySize, int maxEntries);
// LemmoraReadList with LemmoraReadCC for each word.
LEMMORA_API int __cdecl LemmoraReadListCC(const char* words, char* buffer, int count, int wordStride,
                                          int entrySize, int maxEntries);
// Whether word is present and in which form (0 as given, 2 lower-cased, 3 capitalised, 1 not found).
// When found and spelling is not null, the stored form (as long as word) is copied there with its
// terminator.
LEMMORA_API int __cdecl LemmoraCheckWord(const char* word, char* spelling);

// Pointer types for binding the exports by name.
typedef int(__cdecl* LEMMORAINSTANTIATE)(const char* fileName);
typedef int(__cdecl* LEMMORAFREE)();
typedef int(__cdecl* LEMMORAGETINFO)(LEMMORAINFO* info);
typedef int(__cdecl* LEMMORAREAD)(const char* word, char* buffer, int entrySize, int maxEntries);
typedef int(__cdecl* LEMMORAREADLIST)(const char* words, char* buffer, int count, int wordStride,
                                      int entrySize, int maxEntries);
typedef int(__cdecl* LEMMORACHECKWORD)(const char* word, char* spelling);

#endif  // BACKGROUND_LEXICON_LEMMORA_H
