// Codes of the adaptation servers and managers: the error codes their diagnostics replies carry, the
// word flag bits the text formattor and the word-list check use, and the table that picks the error
// reply of a request that fails before or outside its own handler.
#ifndef RECOGNITION_LANGUAGE_ADAPTATION_CODES_H
#define RECOGNITION_LANGUAGE_ADAPTATION_CODES_H

#include <cstdint>

enum QxAdaptationError : unsigned long {
  QXAD_SUBTREE_MISMATCH = 5000,     // a subtree and its copy hold different numbers of models
  QXAD_ALREADY_INITIALIZED = 5001,
  QXAD_NOT_INITIALIZED = 5002,      // also: no manager, no model for a subtree, reorganisation not started
  QXAD_FOCUS_LOST = 5003,
  QXAD_USER_LEXICON_LOCK = 5006,
  QXAD_ST_LEXICON = 5007,
  QXAD_INITIAL_LM_LOCK = 5008,
  QXAD_USER_LM_LOCK = 5009,
  QXAD_ST_LM = 5010,
  QXAD_NO_TRANSCRIPTION = 5011,
  QXAD_ENTRY_REFUSED = 5012,
  QXAD_LM_ADAPTATION = 5013,
  QXAD_UNKNOWN_WORD = 5014,
  QXAD_SPELLING_EXISTS = 5015,
  QXAD_NO_QUERY = 5016,
  QXAD_SPELLING_NOT_CHANGED = 5017,
  QXAD_TRANSCRIPTION_NOT_CHANGED = 5018,
  QXAD_VARIANT_NOT_DELETED = 5019,
  QXAD_NOT_A_VARIANT = 5020,
  QXAD_GRAMMAR_FLAG = 5021,
  QXAD_NO_TEXT_FORMAT = 5023,
  QXAD_TEXT_SPLIT = 5024,
  QXAD_WORD_CLASS = 5025,
  QXAD_NOT_MARKED = 5026,
  QXAD_REORGANIZATION = 5027,
  QXAD_INITIAL_LM_DELETE = 5028,
  QXAD_USER_LM_DELETE = 5029,
  QXAD_BUSY = 5030,
  QXAD_REORGANIZATION_UNEXPECTED = 5031,
  QXAD_NO_THREAD = 5032,
  QXAD_NO_PHONEME_INVENTORY = 5033,
  QXAD_BAD_PHONETIC_STRING = 5034,
  QXAD_TRANSCRIPTION_TO_STRING = 5035,
};

// Flag bits of words in client word lists that the word-list check leaves alone (the lexicon's own
// mark of known words is the formattor's QXTF_LEXICON_WORD).
inline constexpr uint32_t kQxWordNotChecked = 0x7800000;

// The error reply of a request id (74 for ids without their own).
unsigned long QxAdaptationErrorReply(unsigned long request);

#endif  // RECOGNITION_LANGUAGE_ADAPTATION_CODES_H
