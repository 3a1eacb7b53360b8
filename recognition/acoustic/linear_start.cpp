/*
 * Prepares a first training: default alignment settings become training parameters, and a newly
 * sized reference set goes to the trainer.
 */
#include "recognition/acoustic/linear_start.h"

CQxAcousticalTrainParameters QxLinearStartParameters(const char* profile, uint32_t max_prototypes,
                                                     uint32_t min_split_frames) {
  const CQxAcousticalAcTimeAlignParameters align;
  CQxAcousticalTrainParameters parameters;
  // The halving is an integer division: 4000 gives 2000, and an odd maximum rounds down.
  parameters.Init(align.Pen0(), align.Pen1(), align.Pen2(), max_prototypes, max_prototypes / 2,
                  /*min_prot=*/0, min_split_frames, /*min_var_scal=*/100, /*min_var_scal_composite=*/100,
                  align.PruningThresh(), profile);
  return parameters;
}

unsigned long QxTrainFromScratch(CQxAcTrainer& trainer, const CQxFrontEndDescriptor& front_end,
                                 CQxRecSymInventory& inventory, CQxTrainSet& train_set,
                                 CQxAcousticalReferences* references) {
  *references = CQxAcousticalReferences(inventory.GetNumOfSegments());
  // The front end must be set after the assignment above, which replaces the whole object, and
  // before Train receives the references.
  references->GetFrontEndDescriptor() = front_end;
  return trainer.Train(*references, inventory, train_set);
}
