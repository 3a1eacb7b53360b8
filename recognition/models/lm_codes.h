// Result codes of the n-gram containers, language models, concentrator and adaptors (32-bit, 0 for
// success). 1001-1003 have the meaning they have for the lexica.
#ifndef RECOGNITION_MODELS_LM_CODES_H
#define RECOGNITION_MODELS_LM_CODES_H

#include <cstdint>

enum : int32_t {
  LM_OK = 0,
  LM_WRITE_FAILURE = 1001,
  LM_MEMORY_EXHAUSTED = 1002,
  LM_READ_FAILURE = 1003,
  // A model file whose tables contradict each other (block sizes, order or ids); shared with the lexica.
  LM_INCONSISTENT_FILE = 1019,
  LM_ID_OUT_OF_TABLE = 2000,
  LM_TOO_MANY_WORDS = 2010,
  LM_BIGRAM_TO_SHORT_TERM = 2020,
  LM_NO_CONTAINER = 2031,
  LM_NO_USER_MODEL = 2041,
  LM_TOO_MANY_BIGRAMS = 2050,
  LM_TOO_MANY_UNIGRAMS = 2051,
  LM_HISTORY_WITHOUT_COUNT = 2070,
  LM_TOO_MANY_PENDING = 2080,
  LM_EMPTY_WORD_LIST = 2110,
  LM_WEIGHTS_NOT_ONE = 2200,
};

// Raised as CQxSeriousException codes.
inline constexpr unsigned long kQxLmWrongFile = 13;
inline constexpr unsigned long kQxLmCountTooLarge = 2300;

// Limits shared by the containers, models and adaptors.
inline constexpr uint32_t kQxMaxWordsPerRequest = 400000;
inline constexpr uint32_t kQxMaxBigrams = 3000000;
inline constexpr uint32_t kQxMaxUnigramElements = 65536;
inline constexpr uint32_t kQxMaxPendingBigrams = 1000000;
inline constexpr uint32_t kQxMaxLargeCounts = 1024;

#endif  // RECOGNITION_MODELS_LM_CODES_H
