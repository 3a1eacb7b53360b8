/*
 * Hands the blocks of a list one after another to the single-block Adapt; a failed block does not
 * stop the rest.
 */
#include "recognition/acoustic/ac_adaptor.h"

unsigned long CQxAcAdaptor::Adapt(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                                  const CQxPtrList<CQxAcBlock*>& blocks) {
  unsigned long adapted = 0;
  for (unsigned long i = 0; i < blocks.Length(); ++i)
    if (Adapt(references, inventory, *blocks.Get(i))) ++adapted;
  return adapted;
}
