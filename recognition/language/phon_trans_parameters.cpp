/*
 * Loads the transcriber's tables and weights from a stream and checks them before the caller sees
 * any of them. The reader fetches the offset table, seeks to each section in turn and fills a
 * local object. The local object replaces the caller's parameters only after the cross-table id
 * check has passed, so a raise on the way leaves them unchanged.
 */
#include "recognition/language/phon_trans_parameters.h"

#include <algorithm>
#include <istream>

// A count of 12 keeps the first 10 weights. With a smaller count than before, the old values stay
// in the array beyond m_weight_count, so readers must stop at GetNumberOfWeights.
void CQxStatModelParameters::SetWeights(const double* weights, unsigned long count) {
  m_weight_count = std::min<unsigned long>(count, kMaxWeights);
  std::copy(weights, weights + m_weight_count, m_weights);
}

namespace {

constexpr const char* kClass = "CQxPhonTransParameters";
constexpr std::streamoff kOffsetTable = 240;
// The enumerators are indexes into the file's offset table, so their order is part of the file
// format; the order in which the reader visits the sections is not.
enum Section { GRAPHEMES, PHONEMES, REFERENCES, META_GRAPHEMES, META_PHONEMES, HYPOTHESES, WEIGHTS, SECTIONS };

void ReadWeights(std::istream& in, CQxStatModelParameters* weights) {
  int16_t count = QxSttReadCount(in, CQxStatModelParameters::kMaxWeights, kClass);
  double values[CQxStatModelParameters::kMaxWeights] = {};
  for (int16_t i = 0; i < count; ++i) QxReadF64(in, &values[i]);
  // This check comes before SetWeights, so weights from a failed read are not stored.
  QxSttCheckRead(in, kClass);
  weights->SetWeights(values, static_cast<unsigned long>(count));
}

// Valid ids run from 0 to symbols - 1: with 40 symbols, 39 passes and 40 fails. An empty table
// passes.
bool MetaSymbolsWithin(const CQxMetaSymbolTable& table, unsigned long symbols) {
  for (int16_t i = 0; i < table.Length(); ++i) {
    for (int16_t k = 0; k < table[i].length; ++k) {
      if (table[i].ids[k] >= symbols) return false;
    }
  }
  return true;
}

bool SequenceWithin(const stt_Sequence& sequence, unsigned long symbols) {
  for (unsigned k = 0; k < sequence.length; ++k) {
    if (sequence.ids[k] >= symbols) return false;
  }
  return true;
}

}  // namespace

// Every id a table holds names an entry of the table it refers to, so that the search and the
// conversion to names never index beyond a table.
bool CQxPhonTransParameters::IsConsistent() const {
  unsigned long graphemes = m_graphemes.Length(), phonemes = m_phonemes.Length();
  if (!MetaSymbolsWithin(m_meta_graphemes, graphemes) || !MetaSymbolsWithin(m_meta_phonemes, phonemes)) return false;
  for (unsigned long g = 0; g < m_hypotheses.Length(); ++g) {
    for (unsigned char w : m_hypotheses.Get(g)) {
      // Hypotheses hold meta-phoneme ids, so they are measured against that table and not against
      // the plain phonemes.
      if (w >= static_cast<unsigned long>(m_meta_phonemes.Length())) return false;
    }
  }
  for (unsigned long i = 0; i < m_references.Length(); ++i) {
    if (!SequenceWithin(m_references[i].graphemes, graphemes) || !SequenceWithin(m_references[i].phonemes, phonemes))
      return false;
  }
  return true;
}

std::istream& operator>>(std::istream& in, CQxPhonTransParameters& parameters) {
  in.seekg(kOffsetTable);
  uint32_t offsets[16] = {};
  for (uint32_t& offset : offsets) QxReadU32(in, &offset);
  QxSttCheckRead(in, kClass);
  auto seek = [&](Section section) {
    in.seekg(static_cast<std::streamoff>(offsets[section]));
    // Seeking beyond the end of a file need not fail by itself, so a byte must be there to peek
    // at. An offset equal to the file size is refused too.
    if (in && in.peek() == std::char_traits<char>::eof()) in.setstate(std::ios::failbit);
    QxSttCheckRead(in, kClass);
  };
  CQxPhonTransParameters read;
  seek(GRAPHEMES);
  in >> read.m_graphemes;
  seek(PHONEMES);
  in >> read.m_phonemes;
  seek(META_GRAPHEMES);
  in >> read.m_meta_graphemes;
  seek(META_PHONEMES);
  in >> read.m_meta_phonemes;
  seek(HYPOTHESES);
  in >> read.m_hypotheses;
  seek(REFERENCES);
  in >> read.m_references;
  seek(WEIGHTS);
  ReadWeights(in, &read.m_phm_weights);
  ReadWeights(in, &read.m_mm_weights);
  unsigned long phonemes = read.m_phonemes.Length(), graphemes = read.m_graphemes.Length();
  // The counts come from the tables, so both symbol tables must have been read by now. Phonemes
  // are the first argument.
  read.m_phm_weights.SetSymbolCounts(phonemes, graphemes);
  read.m_mm_weights.SetSymbolCounts(phonemes, graphemes);
  if (!read.IsConsistent()) {
    // Setting failbit by hand sends inconsistent ids through the same error path as a short file.
    in.setstate(std::ios::failbit);
    QxSttCheckRead(in, kClass);
  }
  parameters = read;
  return in;
}
