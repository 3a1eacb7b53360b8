/*
 * Writes and reads the summary at the head of a model file as a version header and a fixed run of
 * 16- and 32-bit fields. Reading checks the header's name and version before it changes the
 * summary, and falls back to a bare body when there is no header.
 */
#include "recognition/models/lm_summary.h"

#include <istream>
#include <ostream>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/stream_io.h"
#include "platform/basalk/version_header.h"
#include "recognition/models/lm_codes.h"

CQxLMSummary::~CQxLMSummary() = default;

std::ostream& operator<<(std::ostream& out, const CQxLMSummary& s) {
  out << CQxVersionHeader(kQxLmFileVersion, kQxLmDataName, 54, 1002);
  QxWriteU16(out, static_cast<uint16_t>(s.m_flags));
  QxWriteU16(out, s.m_lm_size);
  QxWriteU32(out, s.m_number_unigrams);
  QxWriteU32(out, s.m_number_bigrams);
  QxWriteU32(out, s.m_number_trigrams);
  QxWriteU32(out, s.m_unigram_count_sum);
  QxWriteU32(out, s.m_bigram_count_sum);
  QxWriteU32(out, s.m_trigram_count_sum);
  return out;
}

namespace {

void ReadBody(std::istream& in, CQxLMSummary* s) {
  uint16_t flags = 0, lm_size = 0;
  uint32_t v = 0;
  if (!QxReadU16(in, &flags)) return;
  s->SetFlags(static_cast<int16_t>(flags));
  if (!QxReadU16(in, &lm_size)) return;
  s->SetLmSize(lm_size);
  // The order must match the writes in operator<<: the body has no field tags, so a swapped pair
  // would load into the wrong totals.
  void (CQxLMSummary::*setters[])(uint32_t) = {
      &CQxLMSummary::SetNumberUnigrams, &CQxLMSummary::SetNumberBigrams,   &CQxLMSummary::SetNumberTrigrams,
      &CQxLMSummary::SetUnigramCountSum, &CQxLMSummary::SetBigramCountSum, &CQxLMSummary::SetTrigramCountSum};
  for (auto setter : setters) {
    if (!QxReadU32(in, &v)) return;
    (s->*setter)(v);
  }
}

void Refuse(const char* why) { throw CQxSeriousException(kQxLmWrongFile, "operator>>", kQxLmDataName, why, ""); }

}  // namespace

std::istream& operator>>(std::istream& in, CQxLMSummary& s) {
  std::streampos start = in.tellg();
  CQxVersionHeader header(0, "UnknownData", 54, 1002);
  try {
    in >> header;
  } catch (const CQxSeriousException& e) {
    if (e.GetErrorCode() != kQxNoVersionHeader) throw;
    // The failed header read can leave error flags set, and seekg does not move a failed stream,
    // so the flags are cleared first.
    in.clear();
    // -1 means the position could not be told; reading then goes on from where the stream stands.
    if (start != std::streampos(-1)) in.seekg(start);
    ReadBody(in, &s);
    return in;
  }
  if (header.GetDataName() != kQxLmDataName) Refuse("Wrong filetype");
  if (header.GetVersion() < 1 || header.GetVersion() > kQxLmFileVersion) Refuse("Unknown file version");
  s.m_file_version = header.GetVersion();
  ReadBody(in, &s);
  return in;
}
