/*
 * Keeps the limits and recommended times for choosing a training, together with the parameter
 * records of both trainers and an optional set of starting references per sex. Writing produces
 * the newest layout; reading also accepts two older ones, converting or filling in what they lack.
 * Starting references are held through shared pointers to const objects, so copying the whole set
 * does not copy them.
 */
#include "recognition/acoustic/train_param_set.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"
#include "recognition/acoustic/record_header.h"

namespace {
constexpr QxRecordForm kTrainParamSetForm = {"Quick", 1, 3, 0, "Read", "CQxAcTrainParamSet", "", ""};
// Version 1 held the three limits in minutes and no recommended times.
constexpr uint32_t kMinutesVersion = 1;
// Version 2 held no enrollment start.
constexpr uint32_t kNoStartVersion = 2;
}  // namespace

CQxAcTrainParamSet::CQxAcTrainParamSet(const CQxAcousticalTrainParameters& sd_param,
                                       const CQxAcTrainMllrParam& mllr_param, uint32_t threshold_ms,
                                       uint32_t split1_ms, uint32_t split2_ms)
    : m_threshold(threshold_ms), m_split1(split1_ms), m_split2(split2_ms), m_mllr_param(mllr_param),
      m_sd_param(sd_param) {}

CQxAcTrainParamSet::~CQxAcTrainParamSet() = default;

// With the default limit of 600000 ms, untrained references at 599999 ms get time 0 and at 600000
// ms time 1. The training time plays no part once there has been a training.
const uint32_t& CQxAcTrainParamSet::RecommendedTime(uint32_t trainings, uint32_t training_time_ms) const {
  if (trainings == 0) return m_recommended[training_time_ms < m_threshold ? 0 : 1];
  return m_recommended[trainings == 1 ? 1 : 2];
}

uint32_t& CQxAcTrainParamSet::RecommendedTime(uint32_t type) { return m_recommended[type < 2 ? type : 2]; }

// The pointer is borrowed: replacing the start for that sex, by SetEnrollmentStart or Read, can
// end its life.
const CQxAcousticalReferences* CQxAcTrainParamSet::EnrollmentStart(uint32_t sex) const {
  return sex < 2 ? m_enrollment_start[sex].get() : nullptr;
}

// Stores a new copy and leaves the old object alone, so other copies of the set keep their earlier
// start. Another sex is ignored.
void CQxAcTrainParamSet::SetEnrollmentStart(uint32_t sex, const CQxAcousticalReferences& references) {
  if (sex < 2) m_enrollment_start[sex] = std::make_shared<const CQxAcousticalReferences>(references);
}

std::ostream& CQxAcTrainParamSet::Write(std::ostream& out) const {
  QxWriteRecordHeader(out, kTrainParamSetForm);
  for (uint32_t v : {m_threshold, m_split1, m_split2, m_recommended[0], m_recommended[1], m_recommended[2]})
    QxWriteU32(out, v);
  m_sd_param.Write(out);
  m_mllr_param.Write(out);
  for (const auto& start : m_enrollment_start) {
    QxWriteU32(out, start ? 1 : 0);
    if (start) out << *start;
  }
  return out;
}

std::istream& CQxAcTrainParamSet::Read(std::istream& in) {
  uint32_t version = QxReadRecordHeader(in, kTrainParamSetForm);
  // Minutes become milliseconds, so 10 is kept as 600000. The recommended times stay as they were
  // in the object, which are the defaults if it is new.
  if (version == kMinutesVersion) {
    for (uint32_t* v : {&m_threshold, &m_split1, &m_split2}) {
      uint32_t minutes = 0;
      if (!QxReadU32(in, &minutes)) return in;
      *v = minutes * kQxMinuteMs;
    }
  } else {
    for (uint32_t* v : {&m_threshold, &m_split1, &m_split2, &m_recommended[0], &m_recommended[1], &m_recommended[2]})
      if (!QxReadU32(in, v)) return in;
  }
  m_sd_param.Read(in);
  m_mllr_param.Read(in);
  for (auto& start : m_enrollment_start) {
    // Cleared before the version test, so reading an older stream into a used object does not
    // leave its former starts behind.
    start.reset();
    if (version <= kNoStartVersion || !in) continue;
    uint32_t present = 0;
    if (!QxReadU32(in, &present)) return in;
    // Only 0 and 1 are valid flags; another value means the position in the stream can no longer
    // be relied on.
    if (present > 1) {
      in.setstate(std::ios::failbit);
      return in;
    }
    if (present == 0) continue;
    // Read into a local object and stored only on success, so a partly read set of references is
    // not kept.
    auto references = std::make_shared<CQxAcousticalReferences>();
    if (!(in >> *references)) return in;
    start = std::move(references);
  }
  return in;
}
