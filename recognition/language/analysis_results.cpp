/*
 * Writes and reads the two analysis results as plain sequences of fixed-width fields. Each reader
 * must take the fields in the order its writer puts them; it collects them in a local object and
 * changes the caller's result only once the last field has been read.
 */
#include "recognition/language/analysis_results.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"

std::ostream& operator<<(std::ostream& out, const CQxErrorRateResult& result) {
  const CQxErrorCounts& c = result.m_counts;
  QxWriteU32(out, c.insertions);
  QxWriteU32(out, c.deletions);
  QxWriteU32(out, c.substitutions);
  QxWriteU32(out, c.reference_words);
  QxWriteU32(out, c.recognized_words);
  // The five counts take 20 bytes; this zero brings them to 24, so the rate starts at a multiple
  // of 8. The reader consumes it without checking its value.
  QxWriteU32(out, 0);
  QxWriteF64(out, c.rate);
  return out;
}

std::istream& operator>>(std::istream& in, CQxErrorRateResult& result) {
  CQxErrorCounts c;
  uint32_t zero = 0;
  if (QxReadU32(in, &c.insertions) && QxReadU32(in, &c.deletions) && QxReadU32(in, &c.substitutions) &&
      QxReadU32(in, &c.reference_words) && QxReadU32(in, &c.recognized_words) && QxReadU32(in, &zero) &&
      QxReadF64(in, &c.rate))
    result.m_counts = c;
  return in;
}

std::ostream& operator<<(std::ostream& out, const CQxPerplexityResult& result) {
  QxWriteF64(out, result.perplexity);
  QxWriteU32(out, result.words);
  QxWriteU32(out, result.rejected_words);
  QxWriteU32(out, result.unseen_words);
  return out;
}

std::istream& operator>>(std::istream& in, CQxPerplexityResult& result) {
  CQxPerplexityResult read;
  if (QxReadF64(in, &read.perplexity) && QxReadU32(in, &read.words) && QxReadU32(in, &read.rejected_words) &&
      QxReadU32(in, &read.unseen_words)) {
    result.perplexity = read.perplexity;
    result.words = read.words;
    result.rejected_words = read.rejected_words;
    result.unseen_words = read.unseen_words;
  }
  return in;
}
