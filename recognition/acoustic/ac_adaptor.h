// CQxAcAdaptor: the base of the acoustic adaptors, which move a user's references towards recorded
// blocks. An adaptor adapts from one block (which its subclass defines) or from a list of blocks by
// adapting from each in turn. Adaptors report failures through the last error and never throw.
#ifndef RECOGNITION_ACOUSTIC_AC_ADAPTOR_H
#define RECOGNITION_ACOUSTIC_AC_ADAPTOR_H

#include "containers/ptr_list.h"
#include "recognition/acoustic/ac_block.h"
#include "recognition/acoustic/ac_processor.h"

class CQxAcAdaptor : public CQxAcProcessor {
 public:
  CQxString GetObjectType() const override { return "CQxAcAdaptor"; }
  // The number of blocks of the list that adapted (0 for an empty list), in list order.
  virtual unsigned long Adapt(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                              const CQxPtrList<CQxAcBlock*>& blocks);
  // 1 when the block adapted the references, 0 when it failed (the last error tells why).
  virtual unsigned long Adapt(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                              CQxAcBlock& block) = 0;
};

#endif  // RECOGNITION_ACOUSTIC_AC_ADAPTOR_H
