// CQxAcDataManager: all recorded acoustic training and adaptation data of the acoustic adaptation
// server: the blocks waiting for recognition, adaptation or training (a block set), the blocks handed
// out to a processor, and the train sets of full trainings. It hands blocks out and takes them back,
// creates, resumes, saves, rolls back and destroys train sets, answers status questions and names the
// train-set files ("ZZ0.Trs", "ZZ1.Trs", ... in the data directory). Every block and train set
// belongs to the manager; a block is in exactly one of the block set, the blocks in use or one train
// set. The persistent data store keeps the manager as one object (data type AAD).
//
// Stored form: the block set, u32 number of train sets and the data file of each (kernel file-name
// form; their contents are in those files), the blocks in use. Reading constructs each train set from
// its file (one without blocks is completed and dropped) and gives the blocks in use back to the block
// set. Every file name read must lie directly in the data directory, so Init comes before reading; a
// name elsewhere (or a read before Init) refuses the whole stored form without opening or deleting
// anything. A failed write raises CQxSeriousException 46, a failed read 45 ("operator<<" or
// "operator>>", "CQxAcDataManager").
//
// Thread safety: every operation but IsInitialized, GenerateUniqueFileName and SaveTrainSet holds the
// manager's re-entrant lock. A block or train set handed out is used by its holder alone.
#ifndef RECOGNITION_ACOUSTIC_AC_DATA_MANAGER_H
#define RECOGNITION_ACOUSTIC_AC_DATA_MANAGER_H

#include <iosfwd>

#include "platform/tessary/ac_ad_info.h"
#include "recognition/acoustic/block_set.h"
#include "recognition/acoustic/simple_block_set.h"

inline constexpr unsigned long kQxAcDataManagerReadFailed = 45;
inline constexpr unsigned long kQxAcDataManagerWriteFailed = 46;

class CQxAcDataManager : public CQxObject {
 public:
  CQxAcDataManager() = default;
  // Deletes the train sets and blocks, no file.
  ~CQxAcDataManager() override;
  CQxAcDataManager(const CQxAcDataManager&) = delete;
  CQxAcDataManager& operator=(const CQxAcDataManager&) = delete;
  CQxString GetObjectType() const override { return "CQxAcDataManager"; }

  // Takes the data directory (the block set's too, its counter restarting at 0) and makes its
  // "AcRefs\" subdirectory when missing. Always 1.
  unsigned long Init(const CQxFileName& data_directory);
  unsigned long IsInitialized() const { return m_initialised; }
  const CQxFileName& GetDataDirectory() const { return m_data_directory; }
  const CQxFileName& GetReferenceDirectory() const { return m_reference_directory; }

  // Makes a new block in the block set; with hand_out nonzero it goes straight to the blocks in use.
  CQxAcBlock* AddBlock(const CQxFileName& sound_file, const CQxSoundFileInfo& info, const CQxString& user_name,
                       const CQxContextSelection& selection, const CQxSymSequenceList* symbols, unsigned long copy,
                       unsigned long hand_out);
  // Takes back a handed-out block: it goes to the end of the block set. Null does nothing.
  void AddBlock(CQxAcBlock* block);
  // Destroys a block with its files, wherever the manager holds it.
  void RemoveBlock(CQxAcBlock* block);
  unsigned long IsBlockReadyForAdaptation();
  unsigned long IsBlockReadyForRecognition();
  // The block set's picks, handed out (moved to the blocks in use); null when there is none.
  CQxAcBlock* GetAdaptationBlock(const CQxString& user_name, const CQxString& language);
  CQxAcBlock* GetRecognitionBlock(const CQxString& user_name, const CQxString& language);
  CQxAcBlock* GetRecognitionBlock(const CQxString& user_name, const CQxContextSelection& selection);
  unsigned long SizeOfTrainSet(const CQxString& user_name, const CQxString& language);
  unsigned long GetCounter();
  void DestroyInvalidBlocks();

  // A new train set with every block of that user and language ready for training and a fresh data
  // file name. An older train set of theirs that is not in training (an interrupted one) hands its
  // blocks on to the new one and is dropped with its own files and intermediate data. Nothing is
  // written yet.
  CQxTrainSet* CreateTrainSet(const CQxString& user_name, const CQxString& language);
  // The last train set of that user and language that is not in training; null when none.
  CQxTrainSet* ResumableTrainSet(const CQxString& user_name, const CQxString& language);
  // 1 when a train set of that user and language is in training.
  unsigned long IsTrainingRunning(const CQxString& user_name, const CQxString& language);
  // Stops the training with saving (resumable later).
  void SaveTrainSet(CQxTrainSet* train_set);
  // Completes the train set (its blocks' files and its own files are deleted) and deletes it.
  void DestroyTrainSet(CQxTrainSet* train_set);
  // Gives the train set's blocks back to the block set, then destroys the emptied train set.
  void RollbackTrainSet(CQxTrainSet* train_set);
  // Fills the status record of that user and language.
  void GetUserInfo(const CQxString& user_name, const CQxString& language, CQxAcAdInfo* info);
  // A fresh block base name.
  void GenerateUniqueFileName(CQxFileName* name);

  unsigned long GetNrOfTrainSets() const { return m_train_sets.Length(); }
  CQxTrainSet* GetTrainSet(unsigned long index) const { return m_train_sets.Get(index); }
  const CQxBlockSet& GetBlockSet() const { return m_block_set; }
  const CQxSimpleBlockSet& GetBlocksInUse() const { return m_blocks_in_use; }

  friend std::ostream& operator<<(std::ostream& out, const CQxAcDataManager& manager);
  friend std::istream& operator>>(std::istream& in, CQxAcDataManager& manager);

 protected:
  // A data file name "ZZ<n>.Trs" in the data directory that names no existing file. After 999,999 the
  // series goes on with the letters "ZY", then "ZX" ... "AA"; when all are used: CQxSeriousException
  // (1, "GenerateTrainFileName", "CQxAcDataManager").
  void GenerateTrainFileName(CQxFileName* name);

 private:
  // Moves a block found in the block set to the blocks in use.
  CQxAcBlock* HandOut(CQxAcBlock* block);
  // Whether a name read from the store lies directly in the data directory.
  bool IsInDataDirectory(const CQxFileName& name) const;
  bool AreBlocksInDataDirectory(const CQxTrainSet& train_set) const;
  void ReadLocked(std::istream& in);

  unsigned long m_train_file_count = 0;
  unsigned long m_train_file_series = 0;  // letter pairs used up; not stored, like the count
  CQxBlockSet m_block_set;
  CQxPtrList<CQxTrainSet*> m_train_sets;
  CQxFileName m_data_directory;
  CQxFileName m_reference_directory;
  unsigned long m_initialised = 0;
  CQxSimpleBlockSet m_blocks_in_use;
  mutable CQxCriticalSection m_lock;
};

#endif  // RECOGNITION_ACOUSTIC_AC_DATA_MANAGER_H
