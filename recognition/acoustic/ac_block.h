// CQxAcBlock: the recorded block that block sets, train sets and the processors hold: a CQxBlockBase
// with the time-alignment parameters its aligning will use (set by the trainer, not stored). Its
// stored record is that of the base.
//
// Time alignment assigns every feature frame to a state of the block's segment sequence: a Viterbi
// search, left to right, in which a frame stays in its state, advances by one or skips one, with the
// parameters' penalties (after a silence state: Pen1 to stay, Pen2 to move) and the frame distances
// of the recognizer core. It runs in a sliding window of states with beam pruning; when the last state
// stays outside the window the beam is doubled (quadrupled when the window did not move) and the block
// aligned again, at most four times. The features must be 32 wide (GetFeatureSource) and the
// inventory's segments attached and in distance form (ConvertForDistanceCalc(1) ... Undo around it).
#ifndef RECOGNITION_ACOUSTIC_AC_BLOCK_H
#define RECOGNITION_ACOUSTIC_AC_BLOCK_H

#include "platform/basalk/log_file.h"
#include "recognition/acoustic/ac_back_array.h"
#include "recognition/acoustic/block_base.h"
#include "recognition/acoustic/time_align_parameters.h"

// Result of TimeAlignment for a block that was not aligned (too short a sequence, or the last state
// out of reach after every retry); its path is then unchanged.
inline constexpr int32_t kQxAcBlockNotAligned = 43;

class CQxAcBlock : public CQxBlockBase {
 public:
  CQxAcBlock() = default;
  CQxAcBlock(const CQxFileName& base_file, const CQxFileName& sound_file, const CQxSoundFileInfo& info,
             const CQxString& user_name, const CQxContextSelection& selection, const CQxSymSequenceList* symbols,
             unsigned long copy)
      : CQxBlockBase(base_file, sound_file, info, user_name, selection, symbols, copy) {}
  CQxString GetObjectType() const override { return "CQxAcBlock"; }

  void SetParameters(const CQxAcousticalAcTimeAlignParameters& parameters) { m_parameters = parameters; }
  const CQxAcousticalAcTimeAlignParameters& GetParameters() const { return m_parameters; }

  // Aligns the frames to the segment sequence and writes the block's path (one element per frame:
  // state, distance, best prototype): 0, or kQxAcBlockNotAligned. Retries and skips are logged to log
  // when given. back_array is the caller's (all its nodes are free again afterwards). Throws
  // CQxSeriousException 45 ("Couldn't get feature"), 12 (window or path length inconsistent) and 11
  // (no memory for nodes), after releasing the nodes.
  int32_t TimeAlignment(const CQxAcDistanceCalculator& calculator, const CQxRecSymInventory& inventory,
                        CQxAcBackArray& back_array, const CQxLogFile* log);
  // Fills distance and prototype of every path element from the frames: 0. Throws
  // CQxSeriousException 12 when the path does not have one element per frame, 45 when a frame cannot
  // be read.
  int32_t CalcSinglePath(const CQxAcDistanceCalculator& calculator, const CQxRecSymInventory& inventory);
  // Spreads the states evenly over the frames (frame i gets state floor(i x L / N + 1/2), at most
  // L - 1; the last frame the last state), distances and prototypes 0: 0. A block without states or
  // frames gives kQxAcBlockNotAligned and leaves its path alone.
  //
  // TimeAlignment and LinearSegmentation first size the path to one element per frame, since they
  // overwrite every element.
  int32_t LinearSegmentation(const CQxRecSymInventory& inventory);

 private:
  CQxAcousticalAcTimeAlignParameters m_parameters;
};

// Writes the block pointed to.
std::ostream& operator<<(std::ostream& out, const CQxAcBlock* block);
// Reads a record into a new block and stores it in *block; on a failed read *block is null and the
// partly read block is deleted (also when the read throws).
std::istream& operator>>(std::istream& in, CQxAcBlock*& block);

#endif  // RECOGNITION_ACOUSTIC_AC_BLOCK_H
