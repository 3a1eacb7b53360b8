// The words of an aligned enrollment block whose frames adaptation leaves out. Where the lexicon's
// pronunciation of a word is not what the speaker said, or the alignment went astray in it, the word's
// frames lie far from the prototypes they were aligned to and would pull those prototypes the wrong way.
// Such a word stands out against the block's other words by its mean frame distance. The words are the
// runs of states between the silence states that QxWithWordPauses puts at every word boundary; a block
// registered without them is one word, and one word never stands out.
#ifndef RECOGNITION_ACOUSTIC_WORD_OUTLIERS_H
#define RECOGNITION_ACOUSTIC_WORD_OUTLIERS_H

#include <cstdint>
#include <vector>

#include "recognition/acoustic/path.h"
#include "recognition/acoustic/segment_seq.h"

// Per frame of path, the number of the word (from 0, in speaking order) whose state the frame was
// aligned to, -1 for a silence state. The frames are matched to the states as the alignment moves: the
// first frame in one of the first three states, each next frame in the same state or one of the two
// after it, the last in the last state. Empty when the path cannot have come from the states.
std::vector<long> QxWordOfFrames(const CQxPath& path, const CQxSegmentSeq& states, const CQxRecognitionSymbol* silence);

// The words' mean frame distances and which words are outliers.
struct CQxWordDistances {
  std::vector<double> means;   // per word; 0 for a word without frames
  std::vector<unsigned long> frames;  // per word
  double median = 0;           // of the means of the words with frames
  std::vector<bool> outliers;  // per word
};

// Words per frame as QxWordOfFrames gives them, distances per frame. A word is an outlier when its mean
// frame distance exceeds ratio_percent / 100 times the median; words without frames are no outliers and
// leave the median alone; ratio_percent 0, or a median not above 0, makes none an outlier.
CQxWordDistances QxOutlierWords(const std::vector<long>& words, const std::vector<int32_t>& distances,
                                uint32_t ratio_percent);

#endif  // RECOGNITION_ACOUSTIC_WORD_OUTLIERS_H
