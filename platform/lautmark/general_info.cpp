/*
 * Streams the five counters as consecutive u32 values in one fixed order that writer and reader
 * must share; reading fills a local object and assigns it only once all five reads have succeeded.
 */
#include "platform/lautmark/general_info.h"

#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const CQxGeneralInfo& info) {
  QxWriteU32(out, info.m_training_time_ms);
  QxWriteU32(out, info.m_trainings);
  QxWriteU32(out, info.m_basic);
  QxWriteU32(out, info.m_composite);
  QxWriteU32(out, info.m_dummy);
  return out;
}

std::istream& operator>>(std::istream& in, CQxGeneralInfo& info) {
  CQxGeneralInfo r;
  if (QxReadU32(in, &r.m_training_time_ms) && QxReadU32(in, &r.m_trainings) && QxReadU32(in, &r.m_basic) &&
      QxReadU32(in, &r.m_composite) && QxReadU32(in, &r.m_dummy))
    info = r;
  return in;
}
