/*
 * Aligns recognised words with reference words and turns the result into error counts and a rate.
 * Align fills the direction matrix column by column while keeping a single column of subsequence
 * lengths, then walks back from the last cell to collect the steps and count them. The count
 * methods only read what Align stored, so they need an Align that returned 1 before them. The
 * phonetic count also follows the word pointers held in the steps, so both word lists must still
 * be alive and unchanged when it runs.
 */
#include "recognition/language/error_rate_alignment.h"

#include <algorithm>

#include "platform/basalk/thread.h"
#include "recognition/lexica/lexicon_interface.h"

unsigned long CQxWordCompare::operator()(const CQxWord* a, const CQxWord* b) const {
  // Byte by byte, lower-cased as CQxString::toLower does, without copies (called for every cell).
  const std::string& x = a->GetSpelling().str();
  const std::string& y = b->GetSpelling().str();
  if (x.size() != y.size()) return 0;
  // Raw bytes are compared first, so only differing ones are lower-cased; the cast keeps bytes
  // from 0x80 up from turning negative where char is signed.
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i] != y[i] && QxToLower1252(static_cast<unsigned char>(x[i])) != QxToLower1252(static_cast<unsigned char>(y[i])))
      return 0;
  return 1;
}

void CQxErrorMatrix::Init(unsigned long rows, unsigned long columns) {
  m_rows = rows;
  m_columns = columns;
  const uint64_t cells = uint64_t{rows} * columns;
  // Rounds up so that a partly used last word exists: 4 x 5 cells are 20 codes and need (20 + 15)
  // / 16 = 2 words.
  m_codes.assign(static_cast<size_t>((cells + 15) / 16), 0);
  for (unsigned long c = 0; c < columns; ++c) Set(0, c, QXEM_INSERTION);
  for (unsigned long r = 0; r < rows; ++r) Set(r, 0, QXEM_DELETION);
}

ERRORMATRIX_DIR CQxErrorMatrix::Get(unsigned long row, unsigned long column) const {
  // With 4 rows, cell (1, 4) has index 1 + 4 x 4 = 17, so its code is in word 1 at bits 2 and 3.
  const uint64_t index = row + uint64_t{column} * m_rows;
  return static_cast<ERRORMATRIX_DIR>((m_codes[index / 16] >> (2 * (index % 16))) & 3u);
}

void CQxErrorMatrix::Set(unsigned long row, unsigned long column, ERRORMATRIX_DIR code) {
  const uint64_t index = row + uint64_t{column} * m_rows;
  uint32_t& word = m_codes[index / 16];
  const unsigned shift = static_cast<unsigned>(2 * (index % 16));
  // The old bits must be cleared because cells are rewritten: Init sets (0, 0) to 3 and then to 2,
  // and a plain OR would leave 3.
  word = (word & ~(3u << shift)) | (static_cast<uint32_t>(code) << shift);
}

unsigned long CQxErrorMatrix::MatchSequence(unsigned long row, unsigned long column) const {
  unsigned long run = 0;
  while (row > 0 && column > 0 && Get(row, column) == QXEM_MATCH) ++run, --row, --column;
  return run;
}

unsigned long CQxWordAlignmentMatrix::Align(const CQxWordList& reference, const CQxWordList& recognized) {
  const unsigned long R = reference.Length(), H = recognized.Length();
  if (uint64_t{R + 1} * (H + 1) > kMaxCells) return 0;
  Init(R + 1, H + 1);
  m_alignment.RemoveAll();
  m_insertions = m_deletions = m_substitutions = 0;
  m_reference_words = R;
  m_recognized_words = H;

  // kept[i]: the common-subsequence length of row i in the previous column (then the current one).
  std::vector<uint32_t> kept(R + 1, 0);
  // (c, d) is the last anchor, v the subsequence length there, and r0 = c + 1 the first row still
  // visited.
  unsigned long c = 0, d = 0, r0 = 1;
  uint32_t v = 0;
  const CQxWordCompare equal;
  for (unsigned long j = 1; j <= H; ++j) {
    if (CQxThread::IsStopRequested()) return 0;
    uint32_t diag = kept[r0 - 1];  // (r0 - 1, j - 1): rows above r0 no longer change
    for (unsigned long i = r0; i <= R; ++i) {
      const uint32_t left = kept[i];
      if (equal(&reference[i - 1], &recognized[j - 1])) {
        // Equal words take the diagonal without looking at the neighbours. For reference "a b c"
        // and recognised "a c", column 1 leaves kept as 0 1 1 1; in column 2, row 3 finds diag 1
        // and becomes 2, and the walk back yields match, deletion, match.
        const uint32_t value = diag + 1;
        Set(i, j, QXEM_MATCH);
        kept[i] = value;
        if (MatchSequence(i, j) >= 6) {
          // Commit to the run: the rows below keep their previous values.
          kept[R] = value;
          // The anchor moves only if the columns gained since the last one are at least 5/7 of the
          // rows gained: from (0, 0), a run ending at (8, 6) passes with 42 >= 40, one ending at
          // (9, 6) fails with 42 < 45. The column ends here in both cases.
          if ((j - d) * 7 >= (i - c) * 5) c = i, d = j, v = value, r0 = i + 1;
          break;
        }
        diag = left;
        continue;
      }
      // Reached only when the first cell past an anchor holds differing words; equal words there
      // lengthen the run and move the anchor on instead.
      if (i == c + 1 && j == d + 1 && c > 0) {
        // Leaving an anchor: every way back into it passes through the anchor cell.
        for (unsigned long col = d + 1; col <= H; ++col) Set(c, col, QXEM_INSERTION);
        for (unsigned long row = c + 1; row <= R; ++row) Set(row, d, QXEM_DELETION);
        // Row R is left out because it received this value when the run was committed.
        for (unsigned long row = c; row < R; ++row) kept[row] = v;
      }
      const uint32_t up = kept[i - 1];
      const uint32_t left_now = kept[i];
      uint32_t value = diag;
      ERRORMATRIX_DIR code = QXEM_SUBSTITUTION;
      // Both tests are strict, so a tie goes to substitution, then to deletion: two wholly
      // different words become one substitution, not a deletion plus an insertion.
      if (up > value) value = up, code = QXEM_DELETION;
      if (left_now > value) value = left_now, code = QXEM_INSERTION;
      Set(i, j, code);
      diag = left_now;
      kept[i] = value;
    }
  }
  // An anchor in the last column or last row has no cell after it to trigger the fill above, yet
  // the walk back from (R, H) needs these codes to reach it.
  if (c > 0 || d > 0) {
    if (d == H)
      for (unsigned long row = c + 1; row <= R; ++row) Set(row, d, QXEM_DELETION);
    if (c == R)
      for (unsigned long col = d + 1; col <= H; ++col) Set(c, col, QXEM_INSERTION);
  }

  unsigned long i = R, j = H;
  while (i > 0 || j > 0) {
    ERRORMATRIX_DIR code = i == 0 ? QXEM_INSERTION : j == 0 ? QXEM_DELETION : Get(i, j);
    wordmatch_t step{nullptr, nullptr, code};
    switch (code) {
      case QXEM_SUBSTITUTION:
      case QXEM_MATCH:
        step.reference = &reference[i - 1];
        step.recognized = &recognized[j - 1];
        if (code == QXEM_SUBSTITUTION) ++m_substitutions;
        --i, --j;
        break;
      case QXEM_DELETION:
        step.reference = &reference[i - 1];
        ++m_deletions;
        --i;
        break;
      case QXEM_INSERTION:
        step.recognized = &recognized[j - 1];
        ++m_insertions;
        --j;
        break;
    }
    m_alignment.Add(&step, 1);
  }
  return 1;
}

CQxErrorCounts CQxWordAlignmentMatrix::Counts(uint32_t substitutions) const {
  CQxErrorCounts counts;
  counts.insertions = m_insertions;
  counts.deletions = m_deletions;
  counts.substitutions = substitutions;
  counts.reference_words = m_reference_words;
  counts.recognized_words = m_recognized_words;
  const uint32_t errors = m_insertions + m_deletions + substitutions;
  // Insertions can push the rate past 100: 2 reference words with 3 insertions and no other error
  // give 150.
  if (m_reference_words > 0)
    counts.rate = 100.0 * errors / m_reference_words;
  else
    counts.rate = errors > 0 ? 100.0 : 0.0;
  return counts;
}

CQxErrorCounts CQxWordAlignmentMatrix::GraphemeBasedCounts() const { return Counts(m_substitutions); }

CQxErrorCounts CQxWordAlignmentMatrix::PhoneticBasedCounts() const {
  uint32_t substitutions = 0;
  for (unsigned long k = 0; k < m_alignment.Length(); ++k) {
    const wordmatch_t& step = m_alignment[static_cast<long>(k)];
    if (step.direction == QXEM_SUBSTITUTION && !SoundAlike(*step.reference, *step.recognized)) ++substitutions;
  }
  return Counts(substitutions);
}

// Looks for one transcription of the reference word that the lexicon also lists for the recognised
// word. Without a lexicon, or when either word has no entry (id 0), the substitution still counts
// as an error.
bool CQxWordAlignmentMatrix::SoundAlike(const CQxWord& reference, const CQxWord& recognized) const {
  if (m_lexicon == nullptr) return false;
  const uint16_t a = m_lexicon->GetCtxEntryID(CQxGrapheme(reference.GetSpelling()));
  const uint16_t b = m_lexicon->GetCtxEntryID(CQxGrapheme(recognized.GetSpelling()));
  if (a == 0 || b == 0) return false;
  CQxPhonemeSequenceList variants;
  m_lexicon->GetAllPhoneticVariants(a, variants);
  for (unsigned long k = 0; k < variants.Length(); ++k) {
    uint16_t variant = 0;
    if (m_lexicon->GetPhoneticVariantID(variant, b, *variants[static_cast<long>(k)])) return true;
  }
  return false;
}

CQxErrorCounts QxAlignWords(const std::vector<std::string>& reference, const std::vector<std::string>& recognized) {
  CQxWordList rows, columns;
  for (const std::string& w : reference) rows.Append(CQxWord(w, 0, 0, 0));
  for (const std::string& w : recognized) columns.Append(CQxWord(w, 0, 0, 0));
  CQxWordAlignmentMatrix matrix;
  // Align also returns 0 when the thread is asked to stop, so a rate of -1 can mean that as well
  // as a matrix over the limit.
  if (!matrix.Align(rows, columns)) {
    CQxErrorCounts refused;
    refused.reference_words = static_cast<uint32_t>(reference.size());
    refused.recognized_words = static_cast<uint32_t>(recognized.size());
    refused.rate = -1.0;
    return refused;
  }
  return matrix.GraphemeBasedCounts();
}
