// CQxAcAdInfo: the acoustic adaptation status of one user and language, as the acoustic data manager
// fills it and the acoustic adaptation server sends it: the last train set (whether there is one, its
// speech time in ms, its size, whether a training runs on it), the material waiting for the next
// training (blocks and their time in ms) and the number of blocks still to adapt.
// Stream form, in this order: has training, training time, user name, language, training size, new
// training size, new training time, training state, blocks to adapt (u32 each, CQxString names).
#ifndef PLATFORM_TESSARY_AC_AD_INFO_H
#define PLATFORM_TESSARY_AC_AD_INFO_H

#include "platform/basalk.h"

class CQxAcAdInfo : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxAcAdInfo"; }

  unsigned long HasTraining() const { return m_has_training; }
  unsigned long GetTrainingTime() const { return m_training_time_ms; }
  const CQxString& GetUserName() const { return m_user_name; }
  const CQxString& GetLanguage() const { return m_language; }
  unsigned long GetTrainingSize() const { return m_training_size; }
  unsigned long GetNewTrainingSize() const { return m_new_training_size; }
  unsigned long GetNewTrainingTime() const { return m_new_training_time_ms; }
  unsigned long GetTrainingState() const { return m_training_state; }
  unsigned long GetBlocksToAdapt() const { return m_blocks_to_adapt; }
  unsigned long IsTrainingRunning() const { return m_has_training && m_training_state ? 1 : 0; }
  unsigned long IsTrainingInterrupted() const { return m_has_training && !m_training_state ? 1 : 0; }

  void SetUser(const CQxString& user_name, const CQxString& language) {
    m_user_name = user_name;
    m_language = language;
  }
  void SetNewTraining(unsigned long size, unsigned long time_ms) {
    m_new_training_size = size;
    m_new_training_time_ms = time_ms;
  }
  void SetBlocksToAdapt(unsigned long count) { m_blocks_to_adapt = count; }
  void SetTraining(unsigned long has_training, unsigned long state, unsigned long time_ms, unsigned long size) {
    m_has_training = has_training;
    m_training_state = state;
    m_training_time_ms = time_ms;
    m_training_size = size;
  }

  bool operator==(const CQxAcAdInfo& o) const;

 private:
  unsigned long m_has_training = 0, m_training_time_ms = 0;
  CQxString m_user_name, m_language;
  unsigned long m_training_size = 0, m_new_training_size = 0, m_new_training_time_ms = 0, m_training_state = 0,
                m_blocks_to_adapt = 0;
};

std::ostream& operator<<(std::ostream& out, const CQxAcAdInfo& info);
// On a short or bad stream failbit is set and the record is unchanged.
std::istream& operator>>(std::istream& in, CQxAcAdInfo& info);

#endif  // PLATFORM_TESSARY_AC_AD_INFO_H
