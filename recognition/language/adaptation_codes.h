// Codes of the adaptation servers and managers: the error codes of their diagnostics replies (from the
// protocol header), the word flag bits the text formattor and the word-list check use, and the table
// that picks the error reply of a request that fails before or outside its own handler.
#ifndef RECOGNITION_LANGUAGE_ADAPTATION_CODES_H
#define RECOGNITION_LANGUAGE_ADAPTATION_CODES_H

#include <cstdint>

#include "protocols/adaptation_protocol.h"

// Flag bits of words in client word lists that the word-list check leaves alone (the lexicon's own
// mark of known words is the formattor's QXTF_LEXICON_WORD).
inline constexpr uint32_t kQxWordNotChecked = 0x7800000;

// The error reply of a request id (74 for ids without their own).
unsigned long QxAdaptationErrorReply(unsigned long request);

#endif  // RECOGNITION_LANGUAGE_ADAPTATION_CODES_H
