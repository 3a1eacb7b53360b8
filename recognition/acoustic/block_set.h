// CQxBlockSet: the recorded blocks of one directory that wait for recognition, adaptation or
// training. It answers which of them are ready for what, picks blocks for the processors, moves the
// blocks of a user and language into a train set, and makes the unique base names of new blocks.
// The set owns its blocks; deleting it deletes no file.
//
// Base names: the directory, one letter and a number ("A0" ... "A999999", "B0", ... "Z..."), from a
// counter that restarts at 0 above 25,000,000; a name is free when no "inf" file of it exists and no
// block of the set has it. User and language match as whole strings, case included; where an
// operation says so, an empty argument matches any.
// Stream form: u32 name counter, then u32 n and n block records. The directory is not stored; a
// record read back whose base name lies outside the directory is refused (failbit), so set the
// directory (Init) before reading.
#ifndef RECOGNITION_ACOUSTIC_BLOCK_SET_H
#define RECOGNITION_ACOUSTIC_BLOCK_SET_H

#include <iosfwd>

#include "platform/lautmark/rec_sym_inventory.h"
#include "recognition/acoustic/block_list.h"
#include "recognition/acoustic/train_set.h"

class CQxBlockSet : public CQxObject {
 public:
  CQxBlockSet() = default;
  CQxBlockSet(const CQxFileName& block_directory, unsigned long counter)
      : m_block_directory(block_directory), m_counter(counter) {}
  ~CQxBlockSet() override { Clear(); }
  CQxBlockSet(const CQxBlockSet&) = delete;
  CQxBlockSet& operator=(const CQxBlockSet&) = delete;
  CQxString GetObjectType() const override { return "CQxBlockSet"; }

  // Sets the directory; the counter restarts at 0.
  void Init(const CQxFileName& block_directory);
  // Makes a new block under a fresh base name and appends it (the block's construction may throw,
  // CQxBlockBase).
  CQxAcBlock* AddBlock(const CQxFileName& sound_file, const CQxSoundFileInfo& info, const CQxString& user_name,
                       const CQxContextSelection& selection, const CQxSymSequenceList* symbols, unsigned long copy);
  // Appends the block, which the set then owns; null is ignored.
  void AddBlock(CQxAcBlock* block);
  // Takes the last entry of the block out of the list (not deleting it): 1, or 0 when absent.
  unsigned long RemoveBlock(CQxAcBlock* block);

  unsigned long IsBlockReadyForAdaptation() const;
  unsigned long IsBlockReadyForRecognition() const;
  // The first block ready for adaptation of that user and language (empty matches any).
  CQxAcBlock* GetAdaptationBlock(const CQxString& user_name, const CQxString& language) const;
  // Blocks ready for recognition of that user and language (empty matches any).
  unsigned long NumOfBlocksToRecognize(const CQxString& user_name, const CQxString& language) const;
  // The last block ready for recognition of exactly that user and context selection.
  CQxAcBlock* GetRecognitionBlock(const CQxString& user_name, const CQxContextSelection& selection) const;
  // The last block ready for recognition of that user and language (empty matches any).
  CQxAcBlock* GetRecognitionBlock(const CQxString& user_name, const CQxString& language) const;
  // Blocks ready for training of exactly that user and language, and the sum of their lengths in ms.
  unsigned long SizeOfTrainSet(const CQxString& user_name, const CQxString& language) const;
  unsigned long GetNewTrainingTime(const CQxString& user_name, const CQxString& language) const;
  // Counts, per symbol number of the inventory, the symbols that the training blocks of that user and
  // language would train, each counted at the end of its fall-back chain (the symbol that falls back
  // to itself). counters has one entry per symbol of the inventory. Always 1.
  unsigned long WhatAboutNextTrainingSuccess(const CQxString& user_name, const CQxString& language,
                                             const CQxRecSymInventory* inventory, long* counters) const;
  // Clears the train set, then moves every block ready for training of exactly that user and
  // language into it, in list order.
  void CreateTrainSet(const CQxString& user_name, const CQxString& language, CQxTrainSet* train_set);
  // A fresh base name (without extension) in the block directory.
  void GenerateFileName(CQxFileName* name);
  unsigned long GetCounter() const { return m_counter; }
  unsigned long GetNrOfBlocks() const { return m_blocks.Length(); }
  // The index must be below GetNrOfBlocks().
  CQxAcBlock* GetBlock(unsigned long index) const { return m_blocks.Get(index); }
  // Deletes every block that is not valid, with its files.
  void DestroyInvalidBlocks();

  friend std::ostream& operator<<(std::ostream& out, const CQxBlockSet& set);
  // Reads the counter and appends every block read. A bad record sets failbit and no block read is
  // kept; a block whose base name is not in the block directory sets failbit, and it and the blocks
  // after it are dropped.
  friend std::istream& operator>>(std::istream& in, CQxBlockSet& set);

 protected:
  void Clear();

 private:
  CQxPtrList<CQxAcBlock*> m_blocks;
  CQxFileName m_block_directory;
  unsigned long m_counter = 0;
};

#endif  // RECOGNITION_ACOUSTIC_BLOCK_SET_H
