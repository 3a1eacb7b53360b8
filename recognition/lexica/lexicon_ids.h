// The 16-bit word-id space shared by every lexicon and language model, and the result codes of the
// lexica. Ids: 0 no word; 1-255 word classes (255 the command class); 256 silence; 257 artificial
// sentence begin; 258 gap; 259-271 reserved; 272-64511 user-lexicon words; 64512-65534 short-term
// words; 65535 never assigned.
#ifndef RECOGNITION_LEXICA_LEXICON_IDS_H
#define RECOGNITION_LEXICA_LEXICON_IDS_H

#include <cstdint>

inline constexpr uint16_t NO_ID = 0;
inline constexpr uint16_t COMMAND_CLASS_ID = 255;
inline constexpr uint16_t SILENCE_ID = 256;
inline constexpr uint16_t ARTIFICIALBEGIN_ID = 257;
inline constexpr uint16_t GAP_ID = 258;

// The three range boundaries of the id space.
inline constexpr uint16_t kQxFirstReservedID = 256;
inline constexpr uint16_t kQxFirstWordID = 272;
inline constexpr uint16_t kQxFirstShortTermID = 64512;
inline constexpr uint16_t kQxEndShortTermID = 65535;  // one past the last short-term id
inline constexpr uint32_t kQxMaxUserWords = kQxFirstShortTermID - kQxFirstWordID;         // 64240
inline constexpr uint32_t kQxMaxShortTermWords = kQxEndShortTermID - kQxFirstShortTermID;  // 1023
// A word holds at most this many transcriptions.
inline constexpr uint32_t kQxMaxVariants = 16;

// Result codes of the lexica (signed 32-bit, 0 for success).
enum : int32_t {
  LEX_OK = 0,
  LEX_SPELLING_UNKNOWN = 1000,
  LEX_WRITE_FAILURE = 1001,
  LEX_MEMORY_EXHAUSTED = 1002,
  LEX_READ_FAILURE = 1003,
  LEX_EMPTY_TRANSCRIPTION_LIST = 1004,
  LEX_SPELLING_PRESENT = 1006,
  LEX_EMPTY_SPELLING = 1007,
  LEX_EMPTY_TRANSCRIPTION = 1008,
  LEX_REORGANIZATION_MISUSED = 1009,
  LEX_VARIANT_OUT_OF_RANGE = 1010,
  LEX_NO_FREE_ID = 1011,
  LEX_ID_INVALID = 1013,
  LEX_TOO_MANY_VARIANTS = 1014,
  LEX_WRONG_MAGIC = 1016,
  LEX_UNKNOWN_FORMAT = 1017,
  LEX_CLASS_ID_TOO_LARGE = 1018,
  LEX_INCONSISTENT_FILE = 1019,
  LEX_CANNOT_MARK = 1020,
};

#endif  // RECOGNITION_LEXICA_LEXICON_IDS_H
