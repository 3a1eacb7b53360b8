// CQxAcTrainerBase: the base of the acoustic trainers: the train, interrupt and progress operations
// they implement, and what they share: segment occurrence counts, the speech time left against the
// speech at the start, the process time and its readable form, and the log text of a caught exception.
//
// Trainers report progress in percent (100 = run to its end) and stop on an interrupt flag; both are
// single 32-bit words one thread writes and another reads. They get the distance calculator they hand
// to the time alignment by reference at construction.
#ifndef RECOGNITION_ACOUSTIC_AC_TRAINER_BASE_H
#define RECOGNITION_ACOUSTIC_AC_TRAINER_BASE_H

#include <ctime>
#include <vector>

#include "platform/lautmark.h"
#include "recognition/acoustic/ac_processor.h"
#include "recognition/acoustic/time_info.h"
#include "recognition/acoustic/train_set.h"

class CQxAcTrainerBase : public CQxAcProcessor {
 public:
  CQxString GetObjectType() const override { return "CQxAcTrainerBase"; }

  // Trains references from the train set; nonzero for success.
  virtual unsigned long Train(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                              CQxTrainSet& train_set) = 0;
  // Asks a running training to stop.
  virtual unsigned long Interrupt() = 0;
  // Progress in percent, 0 to 100.
  virtual unsigned long ProgressGet() const = 0;

  // "h:m:s" of a duration, no leading zeros (an invalid duration gives 0:0:0).
  static CQxString GetReadableSize(const CQxTimeInfo& duration);
  // The log text of a caught exception: "class::function(parameters)\n", the additional information
  // and a line break when there is any, then "[code] ".
  static CQxString ErrorText(const CQxException& exception);

 protected:
  // *counts gets one element per segment of the inventory: how often the segment (GetSegID of the
  // state's symbol and segment number, no fall-back) occurs in the segment sequences of the train
  // set's blocks.
  virtual void SegmentCount(std::vector<unsigned long>* counts, const CQxRecSymInventory& inventory,
                            CQxTrainSet& train_set);
  virtual void SetOrigSpeech(unsigned long ms) { m_initial_speech_ms = ms; }
  virtual unsigned long GetOrigSpeech() const { return m_initial_speech_ms; }
  // Speech time of the train set in percent of the initial speech (divided by 1 when that is 0 or 1).
  virtual unsigned long GetPercentLeft(const CQxTrainSet& train_set) const;
  virtual void SetStartTime() { m_start_time = std::time(nullptr); }
  virtual void SetEndTime() { m_end_time = std::time(nullptr); }
  // End minus start time in whole seconds, as milliseconds.
  virtual CQxTimeInfo GetProcessTime() const;
  // 1 when the train set's speech time is more than 0.9 of the initial speech.
  virtual unsigned long SpeechUsable(const CQxTrainSet& train_set) const;

 private:
  std::time_t m_start_time = 0;
  std::time_t m_end_time = 0;
  unsigned long m_initial_speech_ms = 0;
};

#endif  // RECOGNITION_ACOUSTIC_AC_TRAINER_BASE_H
