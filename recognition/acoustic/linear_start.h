// Training acoustic references from nothing (a linear start): what a data tool calls to make the first
// references of a language from recorded sentences and their transcriptions.
//
// The train set's blocks each hold a sentence (sound file or feature file) and its recognition-symbol
// sequence (CQxAcBlock with symbols; say silence at both ends). The first iteration spreads every
// block's states evenly over its frames and makes one prototype per segment from the frames it got;
// the later iterations align the blocks to the references of the iteration before, re-estimate, and
// split prototypes where the learn profile says so. Segments no block says stay dummies (recognizers
// use the segment of the symbol's monophone instead).
//
//   CQxAcousticalReferences references;
//   CQxAcTrainer trainer(QxLinearStartParameters(), CQxAcDistanceCalculator());
//   QxTrainFromScratch(trainer, front_end, inventory, train_set, &references);
#ifndef RECOGNITION_ACOUSTIC_LINEAR_START_H
#define RECOGNITION_ACOUSTIC_LINEAR_START_H

#include "recognition/acoustic/ac_trainer.h"

// Linear start and scratch, three alignments, three alignments each after a split, two to settle.
inline constexpr const char* kQxLinearStartProfile = "l3(f)3(Ff)2(f)";

// Training parameters for a linear start with profile (see CQxAtrLearnProfile): the default alignment
// penalties, at most max_prototypes prototypes (half of them composite), prototypes without frames
// dropped, prototypes of more than min_split_frames frames whose mean distance is above the mean of
// their kind split. Throws as CQxAcousticalTrainParameters::Init for a bad profile.
CQxAcousticalTrainParameters QxLinearStartParameters(const char* profile = kQxLinearStartProfile,
                                                     uint32_t max_prototypes = 4000, uint32_t min_split_frames = 40);

// Makes *references one empty segment per segment of the inventory with front_end as their features,
// then trains them with trainer (whose parameters must start linearly): Train's result, 1 when every
// iteration ran. Blocks that cannot be aligned are deleted from the train set (and logged to the
// trainer's log); throws when too little speech is left, as CQxAcTrainer::Train.
unsigned long QxTrainFromScratch(CQxAcTrainer& trainer, const CQxFrontEndDescriptor& front_end,
                                 CQxRecSymInventory& inventory, CQxTrainSet& train_set,
                                 CQxAcousticalReferences* references);

#endif  // RECOGNITION_ACOUSTIC_LINEAR_START_H
