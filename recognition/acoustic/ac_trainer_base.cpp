/*
 * Holds the arithmetic and text formatting that trainers share. GetPercentLeft and SpeechUsable
 * measure against the value given to SetOrigSpeech, and GetProcessTime uses the marks left by
 * SetStartTime and SetEndTime, so a trainer must call those setters first.
 */
#include "recognition/acoustic/ac_trainer_base.h"

#include <string>

CQxString CQxAcTrainerBase::GetReadableSize(const CQxTimeInfo& duration) {
  const unsigned long ms = duration.IsValidTime() ? duration.GetTime() : 0;
  // 3725000 ms gives 1:2:5; hours are not wrapped at 24.
  return (std::to_string(ms / 3600000ul) + ":" + std::to_string((ms / 60000ul) % 60) + ":" +
          std::to_string((ms / 1000ul) % 60))
      .c_str();
}

CQxString CQxAcTrainerBase::ErrorText(const CQxException& exception) {
  CQxString text = exception.GetClassName() + "::" + exception.GetFunctionName() + "(" + exception.GetParameters() +
                   ")\n" + exception.GetAdditionalInfo();
  // Without additional information the code follows the first line break directly.
  if (!exception.GetAdditionalInfo().IsEmpty()) text += "\n";
  return text + ("[" + std::to_string(exception.GetErrorCode()) + "] ").c_str();
}

void CQxAcTrainerBase::SegmentCount(std::vector<unsigned long>* counts, const CQxRecSymInventory& inventory,
                                    CQxTrainSet& train_set) {
  counts->assign(inventory.GetNumOfSegments(), 0);
  for (unsigned long b = 0; b < train_set.GetNrOfBlocks(); ++b) {
    const CQxSegmentSeq* sequence = train_set.GetPtrOfBlock(b)->GetSegmentSequence(inventory);
    // A block without a segment sequence adds nothing to the counts.
    if (!sequence) continue;
    for (unsigned long i = 0; i < sequence->Length(); ++i) {
      const CQxSegSeqElem& state = (*sequence)[i];
      const unsigned long segment = state.GetRecSymPtr()->GetSegID(state.GetSegNr(), 0);
      // A segment number outside the inventory is skipped, as it would index past the end of the
      // counts.
      if (segment < counts->size()) ++(*counts)[segment];
    }
  }
}

unsigned long CQxAcTrainerBase::GetPercentLeft(const CQxTrainSet& train_set) const {
  const unsigned long divisor = m_initial_speech_ms > 1 ? m_initial_speech_ms : 1;
  // The cast truncates: 1999 of 2000 ms gives 99.
  return static_cast<unsigned long>(static_cast<double>(train_set.SpeechTime()) / divisor * 100.0);
}

CQxTimeInfo CQxAcTrainerBase::GetProcessTime() const {
  // Both marks are std::time values, so a run of less than a second can give 0.
  return CQxTimeInfo(static_cast<unsigned long>(std::difftime(m_end_time, m_start_time)) * 1000ul);
}

unsigned long CQxAcTrainerBase::SpeechUsable(const CQxTrainSet& train_set) const {
  return static_cast<double>(train_set.SpeechTime()) / static_cast<double>(m_initial_speech_ms) > 0.9 ? 1 : 0;
}
