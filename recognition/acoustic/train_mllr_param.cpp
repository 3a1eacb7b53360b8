/*
 * Stores and restores a settings record whose stream form has grown at its end. Writing produces
 * the newest layout, while reading uses the version from the header to decide which trailing
 * fields exist. Both follow one order, with the tree, alignment and MAP records embedded in the
 * middle, so a new field belongs at the end, with a higher version and a value for older streams.
 */
#include "recognition/acoustic/train_mllr_param.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"
#include "recognition/acoustic/record_header.h"

namespace {
constexpr QxRecordForm kTrainMllrParamForm = {"Budapest", 3, 6, 0, "Read", "CQxAcTrainMllrParam", "", ""};
}

CQxAcTrainMllrParam::CQxAcTrainMllrParam(const CQxAcousticalAcTimeAlignParameters& time_align,
                                         const CQxPhSymbolTree& tree, uint32_t threshold, uint32_t iterations,
                                         double alpha, uint32_t use_phonetic_tree)
    : m_alpha(alpha),
      m_threshold(threshold),
      m_iterations(iterations),
      m_use_phonetic_tree(use_phonetic_tree),
      m_tree(tree),
      m_time_align(time_align) {}

CQxAcTrainMllrParam::~CQxAcTrainMllrParam() = default;

std::ostream& CQxAcTrainMllrParam::Write(std::ostream& out) const {
  QxWriteRecordHeader(out, kTrainMllrParamForm);
  QxWriteU32(out, m_do_map);
  QxWriteU32(out, m_threshold);
  QxWriteF64(out, m_alpha);
  QxWriteU32(out, m_iterations);
  QxWriteU32(out, m_use_phonetic_tree);
  out << m_tree << m_time_align;
  m_map_param.Write(out);
  QxWriteU32(out, m_enrolled_weight);
  QxWriteU32(out, m_split_frames);
  QxWriteU32(out, m_split_passes);
  QxWriteU32(out, m_split_rounds);
  return out;
}

std::istream& CQxAcTrainMllrParam::Read(std::istream& in) {
  const uint32_t version = QxReadRecordHeader(in, kTrainMllrParamForm);
  if (!QxReadU32(in, &m_do_map) || !QxReadU32(in, &m_threshold) || !QxReadF64(in, &m_alpha) ||
      !QxReadU32(in, &m_iterations) || !QxReadU32(in, &m_use_phonetic_tree))
    return in;
  in >> m_tree >> m_time_align;
  m_map_param.Read(in);
  // Missing fields are assigned, not skipped, because the object may hold values from earlier use.
  if (version < 4)
    m_enrolled_weight = 0;
  else
    QxReadU32(in, &m_enrolled_weight);
  // Version 4 gives 0 frames and 0 passes, which means no split; version 5 reads both and takes
  // one round below.
  if (version < 5)
    m_split_frames = m_split_passes = 0;
  else if (QxReadU32(in, &m_split_frames))
    QxReadU32(in, &m_split_passes);
  if (version < 6)
    m_split_rounds = 1;
  else
    QxReadU32(in, &m_split_rounds);
  return in;
}
