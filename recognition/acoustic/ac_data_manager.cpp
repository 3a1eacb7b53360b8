/*
 * Moves blocks between three kinds of holder: the block set where they wait, the blocks in use,
 * and the train sets. HandOut and the AddBlock that takes a block back are the two directions
 * between the first two; CreateTrainSet and RollbackTrainSet are those between the block set and a
 * train set. Completing a train set deletes the files of the blocks still in it, so code that
 * wants to keep the recordings empties the set first. Public operations take the lock and may call
 * one another while holding it, as the lock is re-entrant. Init has to come before reading, which
 * checks names against the data directory.
 */
#include "recognition/acoustic/ac_data_manager.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "platform/basalk/stream_io.h"

namespace {

constexpr unsigned long kLastTrainFileCount = 999999;
// One series for each pair of letters, 676 in all.
constexpr unsigned long kTrainFileSeries = 26 * 26;

// "ZZ" first, then back through the alphabet: "ZY" ... "ZA", "YZ" ... "AA".
std::string SeriesLetters(unsigned long series) {
  // Series 0 gives "ZZ", 1 gives "ZY", 26 gives "YZ" and 675 gives "AA"; a larger number would
  // leave the alphabet, which GenerateTrainFileName rules out before calling.
  return {static_cast<char>('Z' - series / 26), static_cast<char>('Z' - series % 26)};
}

// The stream is marked as failed before the throw, so a caller that catches the exception also
// finds the stream unusable.
[[noreturn]] void Fail(std::ios& stream, unsigned long code, const char* function) {
  stream.setstate(std::ios::failbit);
  throw CQxSeriousException(code, function, "CQxAcDataManager", "", "");
}

}  // namespace

// Only the train sets are deleted by hand, since the list holds bare pointers; the blocks outside
// them are left to the two block set members.
CQxAcDataManager::~CQxAcDataManager() {
  for (unsigned long i = m_train_sets.Length(); i-- > 0;) delete m_train_sets.Get(i);
  m_train_sets.Clear();
}

unsigned long CQxAcDataManager::Init(const CQxFileName& data_directory) {
  CQxBlockExcluder lock(m_lock);
  m_block_set.Init(data_directory);
  m_data_directory = data_directory;
  // The name is appended without a separator, so the data directory's string must end with one.
  m_reference_directory = CQxFileName(data_directory.GetOSString() + CQxString("AcRefs\\"));
  CQxFileSystemDirectory references(m_reference_directory.GetOSString());
  if (!references.IsOnDisk()) references.CreateOnDisk();
  m_initialised = 1;
  return 1;
}

// The caller must hold the lock. Null, the answer of a block set without a match, is passed
// through, so the getters need no test of their own.
CQxAcBlock* CQxAcDataManager::HandOut(CQxAcBlock* block) {
  if (block == nullptr) return nullptr;
  m_blocks_in_use.AddBlock(block);
  m_block_set.RemoveBlock(block);
  return block;
}

CQxAcBlock* CQxAcDataManager::AddBlock(const CQxFileName& sound_file, const CQxSoundFileInfo& info,
                                       const CQxString& user_name, const CQxContextSelection& selection,
                                       const CQxSymSequenceList* symbols, unsigned long copy, unsigned long hand_out) {
  CQxBlockExcluder lock(m_lock);
  CQxAcBlock* block = m_block_set.AddBlock(sound_file, info, user_name, selection, symbols, copy);
  // The new block enters the block set in either case; a hand-out then moves it on under the same
  // lock, so no other caller can pick it in between.
  return hand_out ? HandOut(block) : block;
}

void CQxAcDataManager::AddBlock(CQxAcBlock* block) {
  CQxBlockExcluder lock(m_lock);
  if (block == nullptr) return;
  m_blocks_in_use.RemoveBlock(block);
  m_block_set.AddBlock(block);
}

void CQxAcDataManager::RemoveBlock(CQxAcBlock* block) {
  CQxBlockExcluder lock(m_lock);
  if (block == nullptr) return;
  // The caller does not say which of the two sets holds the block, so both are told to drop it
  // before it is deleted.
  m_blocks_in_use.RemoveBlock(block);
  m_block_set.RemoveBlock(block);
  block->DeleteAllFiles();
  delete block;
}

unsigned long CQxAcDataManager::IsBlockReadyForAdaptation() {
  CQxBlockExcluder lock(m_lock);
  return m_block_set.IsBlockReadyForAdaptation();
}

unsigned long CQxAcDataManager::IsBlockReadyForRecognition() {
  CQxBlockExcluder lock(m_lock);
  return m_block_set.IsBlockReadyForRecognition();
}

CQxAcBlock* CQxAcDataManager::GetAdaptationBlock(const CQxString& user_name, const CQxString& language) {
  CQxBlockExcluder lock(m_lock);
  // Pick and hand-out share one lock, which keeps two processors from getting the same block.
  return HandOut(m_block_set.GetAdaptationBlock(user_name, language));
}

CQxAcBlock* CQxAcDataManager::GetRecognitionBlock(const CQxString& user_name, const CQxString& language) {
  CQxBlockExcluder lock(m_lock);
  return HandOut(m_block_set.GetRecognitionBlock(user_name, language));
}

CQxAcBlock* CQxAcDataManager::GetRecognitionBlock(const CQxString& user_name, const CQxContextSelection& selection) {
  CQxBlockExcluder lock(m_lock);
  return HandOut(m_block_set.GetRecognitionBlock(user_name, selection));
}

unsigned long CQxAcDataManager::SizeOfTrainSet(const CQxString& user_name, const CQxString& language) {
  CQxBlockExcluder lock(m_lock);
  return m_block_set.SizeOfTrainSet(user_name, language);
}

unsigned long CQxAcDataManager::GetCounter() {
  CQxBlockExcluder lock(m_lock);
  return m_block_set.GetCounter();
}

void CQxAcDataManager::DestroyInvalidBlocks() {
  CQxBlockExcluder lock(m_lock);
  m_block_set.DestroyInvalidBlocks();
}

CQxTrainSet* CQxAcDataManager::CreateTrainSet(const CQxString& user_name, const CQxString& language) {
  CQxBlockExcluder lock(m_lock);
  auto train_set = std::make_unique<CQxTrainSet>(user_name, language);
  // Looked up before the new train set joins the list; otherwise the search, which starts at the
  // end, could return the new one.
  CQxTrainSet* older = ResumableTrainSet(user_name, language);
  // The waiting blocks go in first and those of the older train set are added after them: 3
  // waiting and 5 older ones make a training of 8.
  m_block_set.CreateTrainSet(user_name, language, train_set.get());
  if (older != nullptr) {
    // The recordings of an unfinished training go on into the new one; only the older train set's
    // own files (its data and intermediate data) go.
    older->DeleteIntermediateData();
    for (unsigned long i = 0; i < older->GetNrOfBlocks(); ++i) train_set->AddBlock(older->GetPtrOfBlock(i));
    // The older set must be empty before it is completed, or the files of the blocks just passed
    // on would be deleted with it.
    older->RemoveAll();
    older->TrainingCompleted();
    m_train_sets.Delete(static_cast<unsigned long>(m_train_sets.FindPointer(older)));
    delete older;
  }
  CQxFileName data_file;
  GenerateTrainFileName(&data_file);
  train_set->SetTrainSetDataFile(data_file);
  // From here on the list holds the train set; the release below ends the local ownership, so the
  // returned pointer is not the caller's to delete.
  m_train_sets.Insert(train_set.get(), -1);
  return train_set.release();
}

CQxTrainSet* CQxAcDataManager::ResumableTrainSet(const CQxString& user_name, const CQxString& language) {
  CQxBlockExcluder lock(m_lock);
  // Searched from the end, so the first match is the last such train set in the list.
  for (unsigned long i = m_train_sets.Length(); i-- > 0;) {
    CQxTrainSet* set = m_train_sets.Get(i);
    if (set->UserName() == user_name && set->Language() == language && !set->UsedInTraining()) return set;
  }
  return nullptr;
}

unsigned long CQxAcDataManager::IsTrainingRunning(const CQxString& user_name, const CQxString& language) {
  CQxBlockExcluder lock(m_lock);
  for (unsigned long i = m_train_sets.Length(); i-- > 0;) {
    const CQxTrainSet* set = m_train_sets.Get(i);
    if (set->UserName() == user_name && set->Language() == language && set->UsedInTraining()) return 1;
  }
  return 0;
}

// The train set stays in the list, where ResumableTrainSet finds it once it no longer counts as in
// training.
void CQxAcDataManager::SaveTrainSet(CQxTrainSet* train_set) { train_set->TrainingStopped(1); }

void CQxAcDataManager::DestroyTrainSet(CQxTrainSet* train_set) {
  CQxBlockExcluder lock(m_lock);
  const long index = m_train_sets.FindPointer(train_set);
  // Taking the entry out of the list leaves the object alive, so it can still be completed and
  // deleted below. A train set that is not in the list is completed and deleted all the same.
  if (index >= 0) m_train_sets.Delete(static_cast<unsigned long>(index));
  train_set->TrainingCompleted();
  delete train_set;
}

void CQxAcDataManager::RollbackTrainSet(CQxTrainSet* train_set) {
  CQxBlockExcluder lock(m_lock);
  for (unsigned long i = 0; i < train_set->GetNrOfBlocks(); ++i) m_block_set.AddBlock(train_set->GetPtrOfBlock(i));
  // Emptied first, because DestroyTrainSet completes the set and would delete the files of the
  // blocks that were just given back.
  train_set->RemoveAll();
  DestroyTrainSet(train_set);
}

void CQxAcDataManager::GetUserInfo(const CQxString& user_name, const CQxString& language, CQxAcAdInfo* info) {
  CQxBlockExcluder lock(m_lock);
  info->SetUser(user_name, language);
  info->SetNewTraining(m_block_set.SizeOfTrainSet(user_name, language),
                       m_block_set.GetNewTrainingTime(user_name, language));
  unsigned long to_adapt = m_block_set.NumOfBlocksToRecognize(user_name, language);
  // Blocks handed out still count as open work: 3 in the block set and 1 in use are reported as 4.
  for (unsigned long i = 0; i < m_blocks_in_use.Length(); ++i) {
    const CQxAcBlock& block = m_blocks_in_use.Get(i);
    if (block.UserName() == user_name && block.Language() == language) ++to_adapt;
  }
  info->SetBlocksToAdapt(to_adapt);
  // These zeros stand when the user has no train set in this language; otherwise the last matching
  // one in the list overwrites them.
  info->SetTraining(0, 0, 0, 0);
  for (unsigned long i = m_train_sets.Length(); i-- > 0;) {
    CQxTrainSet* set = m_train_sets.Get(i);
    if (set->UserName() == user_name && set->Language() == language) {
      info->SetTraining(1, set->UsedInTraining(), set->SpeechTime(), set->GetNrOfBlocks());
      break;
    }
  }
}

void CQxAcDataManager::GenerateUniqueFileName(CQxFileName* name) { m_block_set.GenerateFileName(name); }

void CQxAcDataManager::GenerateTrainFileName(CQxFileName* name) {
  CQxBlockExcluder lock(m_lock);
  for (;;) {
    // After "ZZ999999" the count returns to 0 and the series moves to 1, so the next candidate is
    // "ZY0".
    if (m_train_file_count > kLastTrainFileCount) {
      m_train_file_count = 0;
      ++m_train_file_series;
    }
    if (m_train_file_series >= kTrainFileSeries)
      throw CQxSeriousException(1, "GenerateTrainFileName", "CQxAcDataManager", "", "");
    CQxFileName candidate(m_data_directory.GetOSString() + CQxString(SeriesLetters(m_train_file_series)) +
                          CQxString(std::to_string(m_train_file_count)));
    candidate.SetExtension("Trs");
    // Counted up before the disk is asked, so a name is not offered twice even if its file has not
    // been written yet. Since the counters are not stored, a new manager starts at "ZZ0" again and
    // passes over the files it finds.
    ++m_train_file_count;
    if (!CQxFileSystemFile(candidate).IsOnDisk()) {
      *name = candidate;
      return;
    }
  }
}

bool CQxAcDataManager::IsInDataDirectory(const CQxFileName& name) const {
  return QxIsInFolder(name, m_data_directory);
}

// True for a train set without blocks, which ReadLocked then completes and drops.
bool CQxAcDataManager::AreBlocksInDataDirectory(const CQxTrainSet& train_set) const {
  for (unsigned long i = 0; i < train_set.GetNrOfBlocks(); ++i) {
    if (!IsInDataDirectory(train_set.GetPtrOfBlock(i)->GetBaseFile())) return false;
  }
  return true;
}

std::ostream& operator<<(std::ostream& out, const CQxAcDataManager& manager) {
  CQxBlockExcluder lock(manager.m_lock);
  out << manager.m_block_set;
  // ReadLocked expects this same order: block set, count, file names, blocks in use.
  QxWriteU32(out, manager.m_train_sets.Length());
  for (unsigned long i = 0; i < manager.m_train_sets.Length(); ++i)
    out << manager.m_train_sets.Get(i)->GetTrainSetDataFile();
  out << manager.m_blocks_in_use;
  // One check at the end is enough, since the fail state of a stream stays set until it is
  // cleared.
  if (out.fail()) Fail(out, kQxAcDataManagerWriteFailed, "operator<<");
  return out;
}

// Reports a refusal through the stream's failbit alone; operator>> holds the lock and turns that
// into the exception.
void CQxAcDataManager::ReadLocked(std::istream& in) {
  // Names are checked against the data directory before anything is opened.
  if (!m_initialised) return in.setstate(std::ios::failbit);
  in >> m_block_set;
  uint32_t count = 0;
  if (!QxReadCount(in, UINT32_MAX, 4, &count)) return;
  for (uint32_t i = 0; i < count; ++i) {
    CQxFileName data_file;
    if (!(in >> data_file)) return;
    // Tested before the train set is constructed, because the constructor reads the file of that
    // name.
    if (!IsInDataDirectory(data_file)) return in.setstate(std::ios::failbit);
    auto train_set = std::make_unique<CQxTrainSet>(data_file);
    // The file has a say in its own data file name and in those of its blocks, so these are tested
    // too, before TrainingCompleted can delete anything.
    if (!IsInDataDirectory(train_set->GetTrainSetDataFile()) || !AreBlocksInDataDirectory(*train_set))
      return in.setstate(std::ios::failbit);
    if (train_set->GetNrOfBlocks() == 0) {
      train_set->TrainingCompleted();
      continue;
    }
    m_train_sets.Insert(train_set.release(), -1);
  }
  CQxSimpleBlockSet in_use;
  in >> in_use;
  if (in.fail()) return;
  // All names are tested before the first block moves, so a bad one leaves none of these blocks in
  // the block set.
  for (unsigned long i = 0; i < in_use.Length(); ++i) {
    if (!IsInDataDirectory(in_use.Get(i).GetBaseFile())) return in.setstate(std::ios::failbit);
  }
  // A loaded manager has no blocks in use: they go back to the block set in their stored order.
  while (in_use.Length() > 0) {
    // The first block is taken each time: removing it moves the next one up, which keeps the
    // stored order and ends the loop. It leaves the local set before the block set gets it, so
    // that it is never in both.
    CQxAcBlock* block = &in_use.Get(0);
    in_use.RemoveBlock(block);
    m_block_set.AddBlock(block);
  }
}

std::istream& operator>>(std::istream& in, CQxAcDataManager& manager) {
  CQxBlockExcluder lock(manager.m_lock);
  manager.ReadLocked(in);
  if (in.fail()) Fail(in, kQxAcDataManagerReadFailed, "operator>>");
  return in;
}
