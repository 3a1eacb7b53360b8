// CQxTrainSet: the blocks of one user and language that one full acoustic training works on, with its
// own data file (extension "Trs") that holds the blocks' records, and an optional intermediate-data
// file (the data file with the extension "imd") in which a trainer keeps what an interrupted training
// needs to resume. The train set owns its blocks.
//
// Stored record (version 2): CQxVersionHeader (2, "CQxTrainSet"), u32 n, n block records, user name,
// language, data file (kernel forms), intermediate-data type (1 byte). Version 1 has two u32 in place
// of the type byte; the old form without header ends in a decimal text number; both are read, the
// extra values dropped. A header of another data name or version raises CQxSeriousException (13,
// "operator>>", "CQxTrainSet", "Wrong filetype" or "Unknown file version"). A record that cannot be
// read whole changes nothing (the blocks read are deleted) and sets failbit; one read whole appends
// its blocks and takes its names, data file and type.
#ifndef RECOGNITION_ACOUSTIC_TRAIN_SET_H
#define RECOGNITION_ACOUSTIC_TRAIN_SET_H

#include <fstream>
#include <iosfwd>

#include "recognition/acoustic/block_list.h"

class CQxTrainSet : public CQxObject {
 public:
  CQxTrainSet() = default;
  CQxTrainSet(const CQxString& user_name, const CQxString& language);
  // Sets the data file and loads the train set from it (LoadTrainSet).
  explicit CQxTrainSet(const CQxFileName& data_file);
  // Deletes the blocks, no file.
  ~CQxTrainSet() override { Clear(); }
  CQxTrainSet(const CQxTrainSet&) = delete;
  CQxTrainSet& operator=(const CQxTrainSet&) = delete;
  CQxString GetObjectType() const override { return "CQxTrainSet"; }

  const CQxString& UserName() const { return m_user_name; }
  const CQxString& Language() const { return m_language; }
  unsigned long UsedInTraining() const { return m_used_in_training; }
  void TrainingStarted() { m_used_in_training = 1; }
  unsigned long GetIntermediateDataType() const { return m_intermediate_data_type; }
  // Keeps the low 8 bits.
  void SetIntermediateDataType(unsigned long type) { m_intermediate_data_type = static_cast<unsigned char>(type); }

  // Appends the block, which the train set then owns.
  CQxTrainSet& AddBlock(CQxAcBlock* block);
  // Deletes the block's files and the block and takes it out of the list; an index out of range
  // does nothing.
  CQxTrainSet& DeleteBlock(long index);
  CQxAcBlock* GetPtrOfBlock(unsigned long index) const { return m_blocks.Get(index); }
  unsigned long GetNrOfBlocks() const { return m_blocks.Length(); }
  // Empties the list without deleting the blocks (their new owner took them), then Clear.
  void RemoveAll();
  // Deletes all blocks (last first), empties the list; the type becomes 0.
  void Clear();

  void SetTrainSetDataFile(const CQxFileName& data_file) { m_data_file = data_file; }
  const CQxFileName& GetTrainSetDataFile() const { return m_data_file; }
  // If there is intermediate data: deletes its file; the type becomes 0.
  void DeleteIntermediateData();
  // Opens the intermediate-data file for binary reading and writing (made when missing) in a new
  // stream that *stream receives: 1; 0 when it cannot be opened (*stream is then null).
  unsigned long GetStream(std::fstream*& stream);
  // Closes the stream and frees it: 1. When closing fails the result is 0 and the caller keeps it.
  unsigned long ReleaseStream(std::fstream*& stream);

  // Writes the record to the data file (replaced atomically); 1 when written.
  unsigned long SaveTrainSet();
  // Reads the record from the data file: 1. 0 when the file does not exist, cannot be opened or holds
  // no whole record (nothing changes then); a wrong header throws as the stream reader does.
  unsigned long LoadTrainSet();
  // Ends a training: with save nonzero the train set is saved and its intermediate data kept for a
  // resume; with 0 the intermediate data is deleted. Every block then releases its features, path
  // (written to its file) and segment sequence.
  void TrainingStopped(unsigned long save);
  // Ends the train set for good: deletes its intermediate data, its blocks' files, its data file and
  // its blocks.
  void TrainingCompleted();
  // Sum of the blocks' time lengths in ms; all ones when a block has no valid time.
  unsigned long SpeechTime() const;

  friend std::ostream& operator<<(std::ostream& out, const CQxTrainSet& set);
  friend std::istream& operator>>(std::istream& in, CQxTrainSet& set);

 protected:
  void GetIntermediateDataFile(CQxFileName* name) const;

 private:
  CQxPtrList<CQxAcBlock*> m_blocks;
  CQxString m_user_name, m_language;
  CQxFileName m_data_file;
  unsigned char m_intermediate_data_type = 0;
  unsigned long m_used_in_training = 0;
  mutable CQxCriticalSection m_lock;
};

#endif  // RECOGNITION_ACOUSTIC_TRAIN_SET_H
