// QxWithWordPauses: what a block of read speech says, for its alignment, with room for silence at every
// word boundary. A reader's recording starts and ends in silence, and the reader pauses at commas and
// between phrases; with nothing but the words to align to, the first and last sounds take the silence
// at the ends and the neighbouring words' sounds take every pause, and adaptation then moves their
// prototypes toward silence. Each silence is the silence symbol, one state (one segment of one state):
// the alignment takes it for a pause and skips it, at the skip penalty instead of the forward one, where
// the reader went straight on; it starts before the first state, so it may skip the leading silence too,
// and ends in the last, which gives the trailing silence at least one frame.
// For the enrollment's blocks only: the speaker-independent training's blocks say silence at their ends
// alone (a pause between its synthetic training words cost dictation; docs/english.md).
#ifndef RECOGNITION_ACOUSTIC_WORD_PAUSES_H
#define RECOGNITION_ACOUSTIC_WORD_PAUSES_H

#include "platform/lautmark/sym_sequence.h"

// words holds one sequence per word, in speaking order; the result holds them in the same order with a
// sequence of the silence symbol alone before the first, between every two and after the last. No words
// give an empty list.
CQxSymSequenceList QxWithWordPauses(const CQxSymSequenceList& words, unsigned long silence);

#endif  // RECOGNITION_ACOUSTIC_WORD_PAUSES_H
