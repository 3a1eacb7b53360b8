/*
 * Keeps an owned list of blocks and answers queries by walking it and asking the blocks about
 * their state; no answer is cached, so it holds only until a block changes. New blocks get their
 * base name from a running counter that is checked against the disk and the list. Blocks leave the
 * list by moving to a train set, by being taken out by the caller, or by being deleted. Reading
 * from a stream goes through a temporary list, so that refused blocks never enter the set.
 */
#include "recognition/acoustic/block_set.h"

#include <istream>
#include <ostream>

#include "platform/basalk/stream_io.h"

namespace {

// The last counter value gives 25000000 / 1000000 = 25, the letter Z, with remainder 0. Z0 is
// therefore the last name before the restart, and the letter cannot run past Z.
constexpr unsigned long kLastCounter = 25000000;
constexpr unsigned long kNumbersPerLetter = 1000000;

bool Matches(const CQxString& value, const CQxString& wanted) { return wanted.IsEmpty() || value == wanted; }

// Strict comparison for the training queries: an empty name matches only an empty name here,
// unlike in Matches.
bool IsOf(const CQxAcBlock& block, const CQxString& user_name, const CQxString& language) {
  return block.UserName() == user_name && block.Language() == language;
}

}  // namespace

void CQxBlockSet::Init(const CQxFileName& block_directory) {
  m_block_directory = block_directory;
  m_counter = 0;
}

CQxAcBlock* CQxBlockSet::AddBlock(const CQxFileName& sound_file, const CQxSoundFileInfo& info,
                                  const CQxString& user_name, const CQxContextSelection& selection,
                                  const CQxSymSequenceList* symbols, unsigned long copy) {
  CQxFileName base;
  GenerateFileName(&base);
  // When the constructor throws, nothing has been added to the list, but the counter has already
  // moved on, so the next attempt starts from a later number.
  auto* block = new CQxAcBlock(base, sound_file, info, user_name, selection, symbols, copy);
  AddBlock(block);
  return block;
}

void CQxBlockSet::AddBlock(CQxAcBlock* block) {
  if (block != nullptr) m_blocks.Insert(block, -1);
}

unsigned long CQxBlockSet::RemoveBlock(CQxAcBlock* block) { return QxRemoveLastBlockEntry(&m_blocks, block); }

unsigned long CQxBlockSet::IsBlockReadyForAdaptation() const {
  for (unsigned long i = 0; i < m_blocks.Length(); ++i) {
    if (m_blocks.Get(i)->ReadyForAdaptation()) return 1;
  }
  return 0;
}

unsigned long CQxBlockSet::IsBlockReadyForRecognition() const {
  for (unsigned long i = 0; i < m_blocks.Length(); ++i) {
    if (m_blocks.Get(i)->ReadyForRecognition()) return 1;
  }
  return 0;
}

CQxAcBlock* CQxBlockSet::GetAdaptationBlock(const CQxString& user_name, const CQxString& language) const {
  for (unsigned long i = 0; i < m_blocks.Length(); ++i) {
    CQxAcBlock* block = m_blocks.Get(i);
    if (block->ReadyForAdaptation() && Matches(block->UserName(), user_name) && Matches(block->Language(), language))
      return block;
  }
  return nullptr;
}

unsigned long CQxBlockSet::NumOfBlocksToRecognize(const CQxString& user_name, const CQxString& language) const {
  unsigned long count = 0;
  for (unsigned long i = 0; i < m_blocks.Length(); ++i) {
    const CQxAcBlock* block = m_blocks.Get(i);
    if (block->ReadyForRecognition() && Matches(block->UserName(), user_name) && Matches(block->Language(), language))
      ++count;
  }
  return count;
}

CQxAcBlock* CQxBlockSet::GetRecognitionBlock(const CQxString& user_name, const CQxContextSelection& selection) const {
  // Walking from the end picks the block appended last, whereas GetAdaptationBlock takes the
  // earliest entry that fits.
  for (unsigned long i = m_blocks.Length(); i-- > 0;) {
    CQxAcBlock* block = m_blocks.Get(i);
    if (block->ReadyForRecognition() && block->UserName() == user_name && block->GetContextSelection() == selection)
      return block;
  }
  return nullptr;
}

CQxAcBlock* CQxBlockSet::GetRecognitionBlock(const CQxString& user_name, const CQxString& language) const {
  for (unsigned long i = m_blocks.Length(); i-- > 0;) {
    CQxAcBlock* block = m_blocks.Get(i);
    if (block->ReadyForRecognition() && Matches(block->UserName(), user_name) && Matches(block->Language(), language))
      return block;
  }
  return nullptr;
}

unsigned long CQxBlockSet::SizeOfTrainSet(const CQxString& user_name, const CQxString& language) const {
  unsigned long count = 0;
  for (unsigned long i = 0; i < m_blocks.Length(); ++i) {
    const CQxAcBlock* block = m_blocks.Get(i);
    if (block->ReadyForTraining() && IsOf(*block, user_name, language)) ++count;
  }
  return count;
}

unsigned long CQxBlockSet::GetNewTrainingTime(const CQxString& user_name, const CQxString& language) const {
  unsigned long total_ms = 0;
  for (unsigned long i = 0; i < m_blocks.Length(); ++i) {
    const CQxAcBlock* block = m_blocks.Get(i);
    if (block->ReadyForTraining() && IsOf(*block, user_name, language)) total_ms += block->TimeLength();
  }
  return total_ms;
}

// Adds to counters without clearing them, so the caller must set them to zero first.
unsigned long CQxBlockSet::WhatAboutNextTrainingSuccess(const CQxString& user_name, const CQxString& language,
                                                        const CQxRecSymInventory* inventory, long* counters) const {
  const unsigned long symbol_count = inventory->GetNumOfRecSyms();
  for (unsigned long i = m_blocks.Length(); i-- > 0;) {
    const CQxAcBlock* block = m_blocks.Get(i);
    if (!block->ReadyForTraining() || !IsOf(*block, user_name, language)) continue;
    CQxSymSequenceList sequences;
    block->GetSymSequence(&sequences);
    for (unsigned long s = 0; s < sequences.Length(); ++s) {
      const CQxSymSequence& sequence = sequences.Get(s);
      for (unsigned long k = 0; k < sequence.Length(); ++k) {
        const CQxRecognitionSymbol* symbol = inventory->GetSymbolPtr(sequence.Get(k));
        // A chain longer than the inventory runs in a circle and counts nothing.
        for (unsigned long step = 0; symbol != nullptr && step < symbol_count; ++step) {
          // With symbol 7 falling back to 3 and 3 to itself, an occurrence of 7 raises
          // counters[3]. The number is checked against the inventory size because it serves as an
          // index.
          if (symbol->GetFallBackRef() == symbol) {
            if (symbol->GetID() < symbol_count) ++counters[symbol->GetID()];
            break;
          }
          symbol = symbol->GetFallBackRef();
        }
      }
    }
  }
  return 1;
}

void CQxBlockSet::CreateTrainSet(const CQxString& user_name, const CQxString& language, CQxTrainSet* train_set) {
  train_set->Clear();
  // The index stays put after a removal, because the next block has moved into the freed place.
  // Delete drops only the list entry; the block itself lives on in the train set.
  for (unsigned long i = 0; i < m_blocks.Length();) {
    CQxAcBlock* block = m_blocks.Get(i);
    if (block->ReadyForTraining() && IsOf(*block, user_name, language)) {
      train_set->AddBlock(block);
      m_blocks.Delete(i);
    } else {
      ++i;
    }
  }
}

void CQxBlockSet::GenerateFileName(CQxFileName* name) {
  for (;;) {
    // Also brings back a counter that came in too high from the constructor or a stream.
    if (m_counter > kLastCounter) m_counter = 0;
    const char letter = static_cast<char>('A' + m_counter / kNumbersPerLetter);
    CQxFileName candidate(m_block_directory.GetOSString() + CQxString(std::string(1, letter)) +
                          CQxString(std::to_string(m_counter % kNumbersPerLetter)));
    ++m_counter;
    CQxFileName info = candidate;
    info.SetExtension("inf");
    if (CQxFileSystemFile(info).IsOnDisk()) continue;
    bool taken = false;
    // A block can hold a name although its info file is not on disk, so the list is searched as
    // well. A block without a source description leaves used empty and so claims no name.
    for (unsigned long i = 0; i < m_blocks.Length() && !taken; ++i) {
      CQxFileName used;
      m_blocks.Get(i)->GetUserInfoFileName(&used);
      taken = used == info;
    }
    if (taken) continue;
    *name = candidate;
    return;
  }
}

void CQxBlockSet::DestroyInvalidBlocks() {
  // Going backwards leaves the indices of the blocks still to be checked unchanged when an entry
  // is removed.
  for (unsigned long i = m_blocks.Length(); i-- > 0;) {
    CQxAcBlock* block = m_blocks.Get(i);
    if (block->IsValid()) continue;
    block->DeleteAllFiles();
    delete block;
    m_blocks.Delete(i);
  }
}

void CQxBlockSet::Clear() { QxDeleteBlocks(&m_blocks); }

std::ostream& operator<<(std::ostream& out, const CQxBlockSet& set) {
  QxWriteU32(out, set.m_counter);
  QxWriteBlocks(out, set.m_blocks);
  return out;
}

std::istream& operator>>(std::istream& in, CQxBlockSet& set) {
  set.m_counter = 0;
  uint32_t counter = 0;
  if (!QxReadU32(in, &counter)) return in;
  set.m_counter = counter;
  CQxPtrList<CQxAcBlock*> read;
  try {
    QxReadBlocks(in, &read);
  } catch (...) {
    // The blocks in the temporary list have no other owner yet, so they are deleted before the
    // exception goes on.
    QxDeleteBlocks(&read);
    throw;
  }
  for (unsigned long i = 0; i < read.Length(); ++i) {
    CQxAcBlock* block = read.Get(i);
    // The stream state is tested anew for each block: an earlier read error sends them all to the
    // delete branch, while a foreign folder affects that block and the ones behind it.
    if (!in.fail() && QxIsInFolder(block->GetBaseFile(), set.m_block_directory)) {
      set.m_blocks.Insert(block, -1);
    } else {
      in.setstate(std::ios::failbit);
      delete block;
    }
  }
  return in;
}
