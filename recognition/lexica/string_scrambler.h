// Keyed byte-wise exclusive-or that keeps spellings and word-class names in user-lexicon files from
// being read or edited as plain text. It is its own inverse on NUL-free texts and never turns a byte
// into NUL (a byte equal to its key byte stays as it is), so scrambled spellings remain C texts.
// This is obfuscation, not protection: anyone with the program can unscramble a file.
#ifndef RECOGNITION_LEXICA_STRING_SCRAMBLER_H
#define RECOGNITION_LEXICA_STRING_SCRAMBLER_H

#include <cstdint>

// Scrambles len bytes in place; the key starts again at its first byte on every call.
void ScrambleBuffer(char* buffer, uint32_t len);
// The same transformation: scrambling twice restores a NUL-free text.
void UnscrambleBuffer(char* buffer, uint32_t len);

#endif  // RECOGNITION_LEXICA_STRING_SCRAMBLER_H
