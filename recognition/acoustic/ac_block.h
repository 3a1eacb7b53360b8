// CQxAcBlock: the recorded block that block sets, train sets and the processors hold: a CQxBlockBase
// with the time-alignment parameters its aligning will use (set by the trainer, not stored). Its
// stored record is that of the base. Aligning comes with the training side.
#ifndef RECOGNITION_ACOUSTIC_AC_BLOCK_H
#define RECOGNITION_ACOUSTIC_AC_BLOCK_H

#include "recognition/acoustic/block_base.h"
#include "recognition/acoustic/time_align_parameters.h"

class CQxAcBlock : public CQxBlockBase {
 public:
  CQxAcBlock() = default;
  CQxAcBlock(const CQxFileName& base_file, const CQxFileName& sound_file, const CQxSoundFileInfo& info,
             const CQxString& user_name, const CQxContextSelection& selection, const CQxSymSequenceList* symbols,
             unsigned long copy)
      : CQxBlockBase(base_file, sound_file, info, user_name, selection, symbols, copy) {}
  CQxString GetObjectType() const override { return "CQxAcBlock"; }

  void SetParameters(const CQxAcousticalAcTimeAlignParameters& parameters) { m_parameters = parameters; }
  const CQxAcousticalAcTimeAlignParameters& GetParameters() const { return m_parameters; }

 private:
  CQxAcousticalAcTimeAlignParameters m_parameters;
};

// Writes the block pointed to.
std::ostream& operator<<(std::ostream& out, const CQxAcBlock* block);
// Reads a record into a new block and stores it in *block; on a failed read *block is null and the
// partly read block is deleted (also when the read throws).
std::istream& operator>>(std::istream& in, CQxAcBlock*& block);

#endif  // RECOGNITION_ACOUSTIC_AC_BLOCK_H
