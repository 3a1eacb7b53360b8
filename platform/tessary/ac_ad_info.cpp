/*
 * Compares adaptation status records and moves them through a binary stream. The writer takes nine
 * fields from the public getters, and the reader expects them in the same sequence, so the two
 * operators have to change together. The reader gathers everything in locals before it calls a
 * setter.
 */
#include "platform/tessary/ac_ad_info.h"

#include <istream>
#include <ostream>

bool CQxAcAdInfo::operator==(const CQxAcAdInfo& o) const {
  return m_has_training == o.m_has_training && m_training_time_ms == o.m_training_time_ms &&
         m_user_name == o.m_user_name && m_language == o.m_language && m_training_size == o.m_training_size &&
         m_new_training_size == o.m_new_training_size && m_new_training_time_ms == o.m_new_training_time_ms &&
         m_training_state == o.m_training_state && m_blocks_to_adapt == o.m_blocks_to_adapt;
}

std::ostream& operator<<(std::ostream& out, const CQxAcAdInfo& info) {
  QxWriteU32(out, info.HasTraining());
  QxWriteU32(out, info.GetTrainingTime());
  out << info.GetUserName() << info.GetLanguage();
  QxWriteU32(out, info.GetTrainingSize());
  QxWriteU32(out, info.GetNewTrainingSize());
  QxWriteU32(out, info.GetNewTrainingTime());
  QxWriteU32(out, info.GetTrainingState());
  QxWriteU32(out, info.GetBlocksToAdapt());
  return out;
}

std::istream& operator>>(std::istream& in, CQxAcAdInfo& info) {
  uint32_t has_training = 0, time = 0, size = 0, new_size = 0, new_time = 0, state = 0, to_adapt = 0;
  CQxString user, language;
  // The && chain stops at the first failed read, so no setter runs unless all nine values arrived.
  if (QxReadU32(in, &has_training) && QxReadU32(in, &time) && in >> user >> language && QxReadU32(in, &size) &&
      QxReadU32(in, &new_size) && QxReadU32(in, &new_time) && QxReadU32(in, &state) && QxReadU32(in, &to_adapt)) {
    // SetTraining takes the state before time and size, whereas in the stream it comes next to
    // last.
    info.SetTraining(has_training, state, time, size);
    info.SetUser(user, language);
    info.SetNewTraining(new_size, new_time);
    info.SetBlocksToAdapt(to_adapt);
  }
  return in;
}
