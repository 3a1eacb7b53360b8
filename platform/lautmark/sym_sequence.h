// Recognition-symbol sequences: what was said, as symbol numbers of the recognition-symbol
// inventory. CQxSymSequence is one sequence; CQxSymSequenceList a list of them, one per utterance.
// Stream forms: a sequence is u32 n, then n u32 symbol numbers; a list is u32 m, then m sequences.
// Readers check every count against the stream; a failed read leaves an empty list with failbit set.
#ifndef PLATFORM_LAUTMARK_SYM_SEQUENCE_H
#define PLATFORM_LAUTMARK_SYM_SEQUENCE_H

#include "containers/chunk_scalar_value_list.h"
#include "containers/value_list.h"

using CQxSymSequence = CQxChunkScalarValueList<unsigned long>;
using CQxSymSequenceList = CQxValueList<CQxSymSequence>;

#endif  // PLATFORM_LAUTMARK_SYM_SEQUENCE_H
