// QxWithWordPauses: what a block of read speech says, for its alignment, with room for a pause at
// every word boundary. A reader pauses at commas and between phrases; with nothing between two words
// the alignment gives the pause to the neighbouring words' sounds, and adaptation then moves their
// prototypes toward silence. The silence symbol between two words is one state (one segment of one
// state), so the alignment takes it for a pause and skips it, at the skip penalty instead of the
// forward one, where the reader went straight on.
// For the enrollment's blocks only: the speaker-independent training's blocks say silence at their
// ends alone (a pause between its synthetic training words cost dictation; docs/english.md).
#ifndef RECOGNITION_ACOUSTIC_WORD_PAUSES_H
#define RECOGNITION_ACOUSTIC_WORD_PAUSES_H

#include "platform/lautmark/sym_sequence.h"

// words holds one sequence per word, in speaking order; the result holds them in the same order with a
// sequence of the silence symbol alone between every two of them (none before the first or after the last).
CQxSymSequenceList QxWithWordPauses(const CQxSymSequenceList& words, unsigned long silence);

#endif  // RECOGNITION_ACOUSTIC_WORD_PAUSES_H
