/*
 * Keeps many words in one array, with their spellings and transcriptions in two shared heap
 * blocks. Adopt takes over the blocks and builds empty words, after which Lend must point each
 * word at its bytes. Swap can park the transcription block in a file and later bring it back, and
 * Free releases everything.
 */
#include "recognition/lexica/word_pool.h"

#include <cstdlib>
#include <new>

#include "recognition/lexica/lexicon_ids.h"

namespace {
constexpr const char* kWordPoolClass = "CQxWordPool";
}  // namespace

void CQxWordPool::Raise(int32_t code, const char* function) {
  throw CQxSeriousException(code, function, kWordPoolClass, "", "");
}

CQxWordPool::CQxWordPool() {
  if (!m_swap_file.Create("var")) Raise(LEX_WRITE_FAILURE, kWordPoolClass);
}

CQxWordPool::~CQxWordPool() { Free(); }

// A word allocated on its own lies outside the array and gives 0, as does any word while the pool
// is empty.
uint32_t CQxWordPool::IsPoolWord(const CQxLexiconWord* word) const {
  return m_words && word >= m_words && word < m_words + m_word_count ? 1 : 0;
}

void CQxWordPool::Free() {
  for (uint32_t i = 0; i < m_word_count; ++i) {
    // The buffers point into the shared blocks, so they are taken back before the destructor runs;
    // the blocks are then freed whole.
    m_words[i].m_grapheme.TakeBackBuffer();
    m_words[i].m_variants.TakeBackBuffer();
    m_words[i].~CQxLexiconWord();
  }
  ::operator delete[](m_words);
  std::free(m_spellings);
  std::free(m_transcriptions);
  m_words = nullptr;
  m_spellings = nullptr;
  m_transcriptions = nullptr;
  m_word_count = m_transcription_size = 0;
  m_old_transcriptions = 0;
  m_in_memory = 1;
}

void CQxWordPool::Adopt(uint32_t word_count, char* spellings, unsigned char* transcriptions,
                        uint32_t transcription_size) {
  // Drops the previous words and blocks first. The new blocks belong to the pool from here on,
  // even if allocating the words fails, so the caller must not free them.
  Free();
  m_spellings = spellings;
  m_transcriptions = transcriptions;
  m_transcription_size = transcription_size;
  if (word_count == 0) return;
  void* block = ::operator new[](sizeof(CQxLexiconWord) * static_cast<std::size_t>(word_count), std::nothrow);
  if (!block) {
    Free();
    Raise(LEX_MEMORY_EXHAUSTED, "Load");
  }
  m_words = static_cast<CQxLexiconWord*>(block);
  for (uint32_t i = 0; i < word_count; ++i) new (&m_words[i]) CQxLexiconWord();
  m_word_count = word_count;
}

void CQxWordPool::Lend(uint32_t i, uint32_t spelling_offset, uint32_t transcription_offset) {
  m_words[i].m_grapheme.LendBuffer(m_spellings + spelling_offset);
  m_words[i].m_variants.LendBuffer(m_transcriptions + transcription_offset);
}

void CQxWordPool::Swap(uint32_t out) {
  if (out) {
    // The block is freed only after a successful write, so a failed one leaves it in memory.
    if (!m_swap_file.WriteAt(0, m_transcriptions, m_transcription_size)) Raise(LEX_WRITE_FAILURE, "Swap");
    m_old_transcriptions = reinterpret_cast<uintptr_t>(m_transcriptions);
    std::free(m_transcriptions);
    m_transcriptions = nullptr;
    m_in_memory = 0;
    return;
  }
  auto* block = static_cast<unsigned char*>(std::malloc(m_transcription_size ? m_transcription_size : 1));
  if (!block) Raise(LEX_MEMORY_EXHAUSTED, "Swap");
  if (!m_swap_file.ReadAt(0, block, m_transcription_size)) {
    std::free(block);
    Raise(LEX_READ_FAILURE, "Swap");
  }
  // Every pool word's buffer keeps its offset in the block.
  for (uint32_t i = 0; i < m_word_count; ++i) {
    // The new block may lie elsewhere, so the offset is worked out from the old address: lent at
    // 0x1040 in a block once at 0x1000 gives block + 0x40.
    const uintptr_t lent = reinterpret_cast<uintptr_t>(m_words[i].m_variants.LentBuffer());
    m_words[i].m_variants.LendBuffer(block + (lent - m_old_transcriptions));
  }
  m_transcriptions = block;
  m_in_memory = 1;
}
