// Error codes of the recognizer managers and their resource sets, as they reach clients in error
// replies and notices.
#ifndef RECOGNITION_SERVER_MANAGERS_RECOGNITION_CODES_H
#define RECOGNITION_SERVER_MANAGERS_RECOGNITION_CODES_H

#include <cstdint>

enum : uint32_t {
  QXRCG_OK = 0,
  QXRCG_PHONEME_INVENTORY = 4011,      // the language's phoneme inventory
  QXRCG_SYMBOL_INVENTORY = 4012,       // the recognition-symbol inventory
  QXRCG_PARAMETERS = 4013,             // no store, or no recognizer parameters
  QXRCG_REFERENCES = 4014,             // the user's acoustic references
  QXRCG_LEXICON = 4015,                // user or command lexicon
  QXRCG_SHORT_TERM_LEXICON = 4016,
  QXRCG_INITIAL_MODEL = 4017,          // initial language model
  QXRCG_USER_MODEL = 4018,             // user or short-term language model
  QXRCG_TREE = 4020,                   // the phonetic tree could not be built
  QXRCG_TEXT_FORMAT_DATA = 4021,
};

#endif  // RECOGNITION_SERVER_MANAGERS_RECOGNITION_CODES_H
