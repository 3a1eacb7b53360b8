// CQxWordPool: the words of a loaded (or assigned) user lexicon in three blocks instead of
// thousands of small objects: the word objects, their spelling buffers and their transcription
// buffers, each word's buffers lent from the two byte blocks. The transcription block, the largest,
// can be swapped out to a scratch file while no one reads transcriptions and swapped back in on
// demand; swapping in relocates the transcription buffers of every pool word.
//
// Pool words are never destroyed one by one; their owner copies a pool word into its own
// allocation before it changes its spelling or transcriptions (copy-on-write). Date, class and
// flags may change in place.
//
// Failures raise CQxSeriousException with function "Swap" or "CQxWordPool" and class
// "CQxWordPool": 1001 when the scratch file cannot be created or written, 1002 when memory runs
// out, 1003 when the scratch file cannot be read back (the pool then stays swapped out).
#ifndef RECOGNITION_LEXICA_WORD_POOL_H
#define RECOGNITION_LEXICA_WORD_POOL_H

#include <cstdint>

#include "platform/basalk.h"
#include "recognition/lexica/lexicon_word.h"

class CQxWordPool : public CQxObject {
 public:
  // Creates the scratch file (unique name in the user's temporary folder, deleted on close).
  CQxWordPool();
  ~CQxWordPool() override;
  CQxWordPool(const CQxWordPool&) = delete;
  CQxWordPool& operator=(const CQxWordPool&) = delete;
  CQxString GetObjectType() const override { return "CQxWordPool"; }

  // 1 when the word lies in the word block.
  uint32_t IsPoolWord(const CQxLexiconWord* word) const;
  // Releases the three blocks; the pool is empty and in memory. The scratch file stays open.
  void Free();
  // Nonzero: swap the transcriptions out; 0: swap them back in and relocate the pool words.
  void Swap(uint32_t out);
  uint32_t InMemory() const { return m_in_memory; }
  uint32_t GetWordCount() const { return m_word_count; }
  const CQxString& GetSwapFileName() const { return m_swap_file.GetPath(); }

  // Takes over the two byte blocks (from malloc; the pool frees them) and makes word_count default
  // words. The pool must be empty. Raises 1002 when the word block cannot be allocated (the blocks
  // are then freed).
  void Adopt(uint32_t word_count, char* spellings, unsigned char* transcriptions, uint32_t transcription_size);
  CQxLexiconWord& Word(uint32_t i) { return m_words[i]; }
  // Lends the buffers at the given block offsets to word i.
  void Lend(uint32_t i, uint32_t spelling_offset, uint32_t transcription_offset);

 private:
  [[noreturn]] static void Raise(int32_t code, const char* function);

  uint32_t m_word_count = 0;
  uint32_t m_transcription_size = 0;
  CQxLexiconWord* m_words = nullptr;
  char* m_spellings = nullptr;
  unsigned char* m_transcriptions = nullptr;
  uintptr_t m_old_transcriptions = 0;  // where the block lay when it was swapped out
  uint32_t m_in_memory = 1;
  CQxTemporaryFile m_swap_file;
};

#endif  // RECOGNITION_LEXICA_WORD_POOL_H
