// Word error counting for the performance analyser and the accuracy benchmarks: the words of a
// recognised text are aligned with those of a reference text by a longest-common-subsequence
// alignment that commits to an anchor at each long run of matches (rows above an anchor are never
// visited again), and the alignment's substitutions, deletions and insertions are counted. The
// counts are this alignment's: because it commits, they can exceed a textbook minimum edit
// distance. The matrix keeps two bits per pair of words, so its size grows with the product of the
// two lengths.
//
// The plain entry point for benchmarks is QxAlignWords (reference words, recognised words): it
// compares words as written or after lower-casing both (code page 1252) and returns the counts and
// the rate in percent of the reference words. An empty reference gives rate 0 when nothing was
// recognised and 100 otherwise (every recognised word is then an insertion). Texts whose alignment
// matrix would exceed CQxErrorMatrix::kMaxCells are not aligned: zero error counts and rate -1.
#ifndef RECOGNITION_LANGUAGE_ERROR_RATE_ALIGNMENT_H
#define RECOGNITION_LANGUAGE_ERROR_RATE_ALIGNMENT_H

#include <cstdint>
#include <string>
#include <vector>

#include "containers/chunk_scalar_value_list.h"
#include "platform/tessary/word_list.h"

class CQxLexiconInterface;

// 1 when the two words are written alike, or alike after both are lower-cased; else 0.
struct CQxWordCompare {
  unsigned long operator()(const CQxWord* a, const CQxWord* b) const;
};

// Direction of a cell of the alignment matrix.
enum ERRORMATRIX_DIR : uint32_t {
  QXEM_SUBSTITUTION = 0,  // diagonal, words differ
  QXEM_MATCH = 1,         // diagonal, words equal
  QXEM_DELETION = 2,      // from the row above: a reference word without a recognised word
  QXEM_INSERTION = 3,     // from the column before: a recognised word without a reference word
};

// The direction codes of (reference words + 1) rows by (recognised words + 1) columns, two bits per
// cell, sixteen cells to a 32-bit word, cell (row, column) at index row + column x rows.
class CQxErrorMatrix {
 public:
  // The most cells a matrix takes (64 MiB of codes); larger texts are refused by the caller.
  static constexpr uint64_t kMaxCells = uint64_t{1} << 28;

  // Clears every code; the first row gets insertions and the first column deletions, so that a walk
  // back always ends at (0, 0). rows x columns must not exceed kMaxCells.
  void Init(unsigned long rows, unsigned long columns);
  ERRORMATRIX_DIR Get(unsigned long row, unsigned long column) const;
  void Set(unsigned long row, unsigned long column, ERRORMATRIX_DIR code);
  // The number of matches on the diagonal run that ends at (row, column), that cell included.
  unsigned long MatchSequence(unsigned long row, unsigned long column) const;
  unsigned long GetRows() const { return m_rows; }
  unsigned long GetColumns() const { return m_columns; }

 private:
  unsigned long m_rows = 0, m_columns = 0;
  std::vector<uint32_t> m_codes;
};

// One step of an alignment: the reference word, the recognised word (either null) and the direction.
struct wordmatch_t {
  const CQxWord* reference;
  const CQxWord* recognized;
  ERRORMATRIX_DIR direction;
};

// The counts of one alignment and its rate.
struct CQxErrorCounts {
  uint32_t insertions = 0, deletions = 0, substitutions = 0;
  uint32_t reference_words = 0, recognized_words = 0;
  double rate = 0.0;  // percent of the reference words
};

// Error rate of recognised words against reference words (see the file comment).
CQxErrorCounts QxAlignWords(const std::vector<std::string>& reference, const std::vector<std::string>& recognized);

class CQxWordAlignmentMatrix : public CQxErrorMatrix {
 public:
  // lexicon: used by the sound-based count only; not owned, may be null otherwise.
  explicit CQxWordAlignmentMatrix(const CQxLexiconInterface* lexicon = nullptr) : m_lexicon(lexicon) {}

  // Aligns recognized (columns) with reference (rows) and counts the steps. Returns 0 without
  // touching anything when the matrix would exceed kMaxCells, and 0 (counts unusable) when the
  // calling kernel thread is asked to stop (polled once per recognised word).
  unsigned long Align(const CQxWordList& reference, const CQxWordList& recognized);

  // The steps from the end of the texts back to their start.
  const CQxChunkScalarValueList<wordmatch_t>& GetAlignment() const { return m_alignment; }
  // Counts on spellings.
  CQxErrorCounts GraphemeBasedCounts() const;
  // As above, but substitutions of words that share a transcription in the lexicon are forgiven.
  CQxErrorCounts PhoneticBasedCounts() const;

 private:
  bool SoundAlike(const CQxWord& reference, const CQxWord& recognized) const;
  CQxErrorCounts Counts(uint32_t substitutions) const;

  const CQxLexiconInterface* m_lexicon;
  CQxChunkScalarValueList<wordmatch_t> m_alignment{0, 100};
  uint32_t m_insertions = 0, m_deletions = 0, m_substitutions = 0;
  uint32_t m_reference_words = 0, m_recognized_words = 0;
};

#endif  // RECOGNITION_LANGUAGE_ERROR_RATE_ALIGNMENT_H
