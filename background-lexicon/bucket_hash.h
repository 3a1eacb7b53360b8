// Which bucket of a background lexicon holds a word: the reflected CRC-32 (polynomial 0x04C11DB7) over
// the word's lower-case bytes (case_forms.h), started at 10101 and not inverted at the end, modulo the
// bucket count. All spellings that differ only in case share a bucket.
#ifndef BACKGROUND_LEXICON_BUCKET_HASH_H
#define BACKGROUND_LEXICON_BUCKET_HASH_H

#include <cstdint>
#include <string_view>

// One CRC-32 step per byte of data from state, without initial or final inversion.
uint32_t UpdateCrc32(uint32_t state, std::string_view data);

inline constexpr uint32_t kBldHashStart = 10101;

uint32_t BucketHash(std::string_view word);
// BucketHash modulo the bucket count; the empty word lands in bucket 10101.
uint32_t BucketOf(std::string_view word);

#endif  // BACKGROUND_LEXICON_BUCKET_HASH_H
