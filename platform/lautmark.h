// Phoneme library: phoneme sequences and their lists, the phoneme inventory, the recognition-symbol
// inventory, the front-end and feature descriptors, and the further acoustic descriptors; this header
// gathers its concept headers.
#ifndef PLATFORM_LAUTMARK_H
#define PLATFORM_LAUTMARK_H

#include "platform/lautmark/phoneme_sequence.h"
#include "platform/lautmark/sym_sequence.h"
#include "platform/lautmark/phoneme_inventory.h"
#include "platform/lautmark/rec_sym_inventory.h"
#include "platform/lautmark/acoustical_references.h"
#include "platform/lautmark/segment_base.h"
#include "platform/lautmark/feature_descriptors.h"

#endif  // PLATFORM_LAUTMARK_H
