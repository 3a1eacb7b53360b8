// CQxAcAdaptorProcessor: the demon's block processor that MAP-adapts a user's acoustic references
// with one registered block of known transcription per step, saves the references and marks the
// block adapted. A step always runs to its end (StopImmediately does nothing).
//
// Codes of a failed step: 6026 (lock), 6027 (invalid block or failed adaptation: the block is
// dropped), 6028, 6030, 6031, 6032 (the block stays registered, not adapted).
#ifndef RECOGNITION_ACOUSTIC_SERVER_AC_ADAPTOR_PROCESSOR_H
#define RECOGNITION_ACOUSTIC_SERVER_AC_ADAPTOR_PROCESSOR_H

#include "recognition/acoustic/ac_adaptor_map.h"
#include "recognition/acoustic-server/demon_manager.h"
#include "recognition/acoustic-server/wrapped_ac_data_manager.h"

class CQxAcAdaptorProcessor : public CQxBlockProcessor {
 public:
  // store and data are lent; an empty user means the blocks of any user.
  CQxAcAdaptorProcessor(CQxPersistentDataManager* store, CQxWrappedAcDataManager* data, const CQxString& user,
                        const CQxString& language);
  CQxString GetObjectType() const override { return "CQxAcAdaptorProcessor"; }

  unsigned long ProcessBlock() override;
  unsigned long IsBlockPending() const override;
  void StopImmediately() override {}

 protected:
  unsigned long CheckValid(const CQxAcBlock& block) const;

 private:
  // Ends a failed step: frees the block's objects, keeps or drops it, releases the references and
  // the data; 0.
  unsigned long Failed(unsigned long code, CQxAcBlock* block, bool keep, bool references_locked);

  CQxString m_user;
  CQxString m_language;
  CQxAcAdaptorMap m_adaptor;
  CQxPersistentDataManager* m_store;
  CQxWrappedAcDataManager* m_data;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_AC_ADAPTOR_PROCESSOR_H
