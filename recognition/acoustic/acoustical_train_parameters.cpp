/*
 * Holds the limits and thresholds for training prototypes, together with time alignment values and
 * a learn profile, and fills, logs, saves and loads them as one unit. Init takes the values from
 * the caller, while Read takes them from a record made by Write. Both stream methods must handle
 * the fields in the same order, because nothing in between identifies the individual numbers.
 */
#include "recognition/acoustic/acoustical_train_parameters.h"

#include <istream>
#include <ostream>

#include "platform/basalk/exceptions.h"
#include "platform/basalk/stream_io.h"
#include "recognition/acoustic/labelled_log.h"
#include "recognition/acoustic/record_header.h"

namespace {
// Shared by Write and Read, so the header that is written is also the one checked on loading.
constexpr QxRecordForm kAcousticalTrainParametersForm = {"CQxAcousticalTrainParameters", 0x10002, 0x10002, 13, "operator>>",
                                "CQxAcousticalTrainParameters", "Wrong filetype", "Unknown file version"};
}

// The copy inside the training parameters starts without alignment values.
CQxAcousticalTrainParameters::CQxAcousticalTrainParameters() : m_time_align(0, 0, 0, 0) {}

CQxAcousticalTrainParameters::~CQxAcousticalTrainParameters() = default;

// The three penalties and the pruning threshold go to the alignment values; the rest stays here.
void CQxAcousticalTrainParameters::Init(uint32_t pen0, uint32_t pen1, uint32_t pen2, uint32_t max_protos,
                                        uint32_t max_protos_composite, uint32_t min_prot, uint32_t min_split_prot,
                                        uint32_t min_var_scal, uint32_t min_var_scal_composite,
                                        uint32_t pruning_thresh, const char* learn_profile) {
  m_time_align.Init(pen0, pen1, pen2, pruning_thresh);
  m_max_protos = max_protos;
  m_max_protos_composite = max_protos_composite;
  m_min_prot = min_prot;
  m_min_split_prot = min_split_prot;
  m_min_var_scal = min_var_scal;
  m_min_var_scal_composite = min_var_scal_composite;
  // Checked last: on a bad profile the numbers above are already replaced, but m_initialized keeps
  // its earlier value.
  if (m_profile.Init(learn_profile) != 0)
    throw CQxSeriousException(13, "Init", "CQxAcousticalTrainParameters", "Errors in LearnProfile", "");
  m_initialized = 1;
}

void CQxAcousticalTrainParameters::Log(const CQxLogFile& log) const {
  m_time_align.Log(log);
  QxLogLabelledNumber(log, "MaxProtos", m_max_protos);
  QxLogLabelledNumber(log, "MaxProtosComposite", m_max_protos_composite);
  QxLogLabelledNumber(log, "MinProt", m_min_prot);
  QxLogLabelledNumber(log, "MinSplitProt", m_min_split_prot);
  QxLogLabelledNumber(log, "MinVarScal", m_min_var_scal);
  QxLogLabelledNumber(log, "MinVarScalComposite", m_min_var_scal_composite);
  m_profile.Log(log);
}

// The scaling factor comes last, after the profile; a field added or moved here needs the same
// change in Read.
std::ostream& CQxAcousticalTrainParameters::Write(std::ostream& out) const {
  QxWriteRecordHeader(out, kAcousticalTrainParametersForm);
  out << m_time_align;
  for (uint32_t v : {m_max_protos, m_max_protos_composite, m_min_prot, m_min_split_prot, m_min_var_scal,
                     m_min_var_scal_composite})
    QxWriteU32(out, v);
  out << m_profile;
  QxWriteF64(out, m_scaling_factor);
  return out;
}

std::istream& CQxAcousticalTrainParameters::Read(std::istream& in) {
  QxReadRecordHeader(in, kAcousticalTrainParametersForm);
  in >> m_time_align;
  // Stops at the first number that can't be read; fields before it already hold the new values,
  // those after it the old ones.
  for (uint32_t* v : {&m_max_protos, &m_max_protos_composite, &m_min_prot, &m_min_split_prot, &m_min_var_scal,
                      &m_min_var_scal_composite})
    if (!QxReadU32(in, v)) return in;
  in >> m_profile;
  QxReadF64(in, &m_scaling_factor);
  return in;
}
