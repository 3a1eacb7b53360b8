/*
 * Holds the blocks of a training and moves them between memory, a stored record and the files that
 * go with them. SaveTrainSet and LoadTrainSet wrap the two stream operators, and loading adds to
 * the blocks already held. The intermediate file's name is derived from m_data_file at each use,
 * so a new data file also redirects GetStream and DeleteIntermediateData. TrainingCompleted builds
 * on TrainingStopped and ends in Clear.
 */
#include "recognition/acoustic/train_set.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "platform/basalk/stream_io.h"
#include "recognition/acoustic/record_header.h"

namespace {

constexpr QxRecordForm kTrainSetForm = {"CQxTrainSet", 1, 2, 13, "operator>>", "CQxTrainSet", "Wrong filetype",
                                "Unknown file version"};

}  // namespace

CQxTrainSet::CQxTrainSet(const CQxString& user_name, const CQxString& language)
    : m_user_name(user_name), m_language(language) {}

CQxTrainSet::CQxTrainSet(const CQxFileName& data_file) : m_data_file(data_file) { LoadTrainSet(); }

CQxTrainSet& CQxTrainSet::AddBlock(CQxAcBlock* block) {
  m_blocks.Insert(block, -1);
  return *this;
}

CQxTrainSet& CQxTrainSet::DeleteBlock(long index) {
  CQxBlockExcluder lock(m_lock);
  if (index < 0 || static_cast<unsigned long>(index) >= m_blocks.Length()) return *this;
  CQxAcBlock* block = m_blocks.Get(index);
  // The files go while the block still exists to find them, and the list entry goes last because
  // the index is needed until then.
  block->DeleteAllFiles();
  delete block;
  m_blocks.Delete(index);
  return *this;
}

void CQxTrainSet::RemoveAll() {
  // Emptying the list first leaves Clear nothing to delete; the other order would free blocks that
  // now belong to someone else.
  m_blocks.Clear();
  Clear();
}

void CQxTrainSet::Clear() {
  QxDeleteBlocks(&m_blocks);
  m_intermediate_data_type = 0;
}

void CQxTrainSet::GetIntermediateDataFile(CQxFileName* name) const {
  *name = m_data_file;
  name->SetExtension("imd");
}

void CQxTrainSet::DeleteIntermediateData() {
  if (m_intermediate_data_type == 0) return;
  CQxFileName name;
  GetIntermediateDataFile(&name);
  CQxFileSystemFile(name).DeleteFromDisk();
  m_intermediate_data_type = 0;
}

unsigned long CQxTrainSet::GetStream(std::fstream*& stream) {
  CQxFileName name;
  GetIntermediateDataFile(&name);
  // These flags alone cannot create a file, and trunc would wipe an existing one, so it is added
  // only when the file is missing.
  std::ios::openmode mode = std::ios::in | std::ios::out | std::ios::binary;
  // Reading and writing an existing file keeps it; a first intermediate-data file is made.
  if (!CQxFileSystemFile(name).IsOnDisk()) mode |= std::ios::trunc;
  stream = new std::fstream(name.GetOSString().GetText(), mode);
  if (stream->is_open() && stream->good()) return 1;
  delete stream;
  stream = nullptr;
  return 0;
}

unsigned long CQxTrainSet::ReleaseStream(std::fstream*& stream) {
  if (stream == nullptr) return 0;
  stream->close();
  // The fail state also keeps an earlier failed read or write, since close does not clear it; the
  // caller then still owns the closed stream.
  if (stream->fail()) return 0;
  delete stream;
  stream = nullptr;
  return 1;
}

unsigned long CQxTrainSet::SaveTrainSet() {
  // The record is built whole in memory, so an error while writing it stops before the data file
  // is touched.
  std::ostringstream record;
  record << *this;
  return record && QxWriteFileAtomically(m_data_file.GetOSString(), record.str()) ? 1 : 0;
}

unsigned long CQxTrainSet::LoadTrainSet() {
  if (!CQxFileSystemFile(m_data_file).IsOnDisk()) return 0;
  std::ifstream in(m_data_file.GetOSString().GetText(), std::ios::binary);
  if (!in.is_open()) return 0;
  in >> *this;
  return in.fail() ? 0 : 1;
}

void CQxTrainSet::TrainingStopped(unsigned long save) {
  m_used_in_training = 0;
  if (save) {
    SaveTrainSet();
  } else {
    DeleteIntermediateData();
  }
  for (unsigned long i = m_blocks.Length(); i-- > 0;) m_blocks.Get(i)->FreeObjects();
}

void CQxTrainSet::TrainingCompleted() {
  // This comes first because releasing a block writes its path to a file; after DeleteAllFiles it
  // would put that file back.
  TrainingStopped(0);
  for (unsigned long i = m_blocks.Length(); i-- > 0;) m_blocks.Get(i)->DeleteAllFiles();
  CQxFileSystemFile(m_data_file).DeleteFromDisk();
  Clear();
}

unsigned long CQxTrainSet::SpeechTime() const {
  CQxBlockExcluder lock(m_lock);
  unsigned long total = 0;
  for (unsigned long i = m_blocks.Length(); i-- > 0;) {
    const unsigned long length = m_blocks.Get(i)->TimeLength();
    // All ones marks an invalid time and is passed on at once, as adding to it would wrap into a
    // plausible sum. Lengths 3000 and 4500 give 7500.
    if (length == 0xFFFFFFFFul) return 0xFFFFFFFFul;
    total += length;
  }
  return total;
}

std::ostream& operator<<(std::ostream& out, const CQxTrainSet& set) {
  QxWriteRecordHeader(out, kTrainSetForm);
  QxWriteBlocks(out, set.m_blocks);
  out << set.m_user_name << set.m_language << set.m_data_file;
  QxWriteU8(out, set.m_intermediate_data_type);
  return out;
}

std::istream& operator>>(std::istream& in, CQxTrainSet& set) {
  const uint32_t version = QxReadRecordHeaderOrNone(in, kTrainSetForm);
  // Everything is read into locals, so that set stays unchanged until the whole record has proved
  // readable.
  CQxPtrList<CQxAcBlock*> blocks;
  CQxString user_name, language;
  CQxFileName data_file;
  uint8_t type = 0;
  try {
    QxReadBlocks(in, &blocks);
  } catch (...) {
    QxDeleteBlocks(&blocks);
    throw;
  }
  in >> user_name >> language >> data_file;
  if (version == 2) {
    QxReadU8(in, &type);
  } else if (version == 1) {
    uint32_t dropped = 0;
    // Both values are dropped, but reading them lets a record cut short here be noticed.
    QxReadU32(in, &dropped) && QxReadU32(in, &dropped);
  } else {
    unsigned long dropped = 0;
    in >> dropped;
  }
  if (in.fail()) {
    QxDeleteBlocks(&blocks);
    return in;
  }
  // The pointers change owner here, so the local list must not go through QxDeleteBlocks
  // afterwards.
  for (unsigned long i = 0; i < blocks.Length(); ++i) set.m_blocks.Insert(blocks.Get(i), -1);
  set.m_user_name = user_name;
  set.m_language = language;
  set.m_data_file = data_file;
  set.m_intermediate_data_type = type;
  return in;
}
