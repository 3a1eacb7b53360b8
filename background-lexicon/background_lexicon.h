// One open background-lexicon file (.BLD, see bld_format.h): its checked header, the body scrambler,
// the bucket index held in memory, and one read buffer shared by bucket and entry reads.
// Every offset, length, count and distance from the file is checked against the block it lies in, so a
// bad file fails the open or the one look-up (-1), never the process. Not thread-safe: one caller at a time.
#ifndef BACKGROUND_LEXICON_BACKGROUND_LEXICON_H
#define BACKGROUND_LEXICON_BACKGROUND_LEXICON_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "background-lexicon/bld_format.h"
#include "background-lexicon/stream_scrambler.h"

using BldInformationBlock = std::array<unsigned char, kBldInfoSize>;

// Where a word's entry block lies, as its bucket record says.
struct BldEntryLocation {
  uint32_t offset = 0;
  uint16_t length = 0;
};

class CQxBackgroundLexicon {
 public:
  // Opens and checks the file: header magic, information check (from the version that has one),
  // index size and count (at most kBldBucketCount). False on any failure; the file is then closed.
  bool Open(const std::string& file_name);

  // Reads the information block afresh, unchecked. False on a short read (*info unchanged).
  bool ReadInformation(BldInformationBlock* info);

  // Reads the bucket of forms[0] once and walks it for each form in turn (the forms must differ only in
  // case, so that they share the bucket). Returns 0 with *matched_form and *entry set for the first form
  // found, 1 when none is, -1 when the bucket block cannot be read or is malformed.
  int FindWord(const std::vector<std::string>& forms, std::size_t* matched_form, BldEntryLocation* entry);

  // Reads an entry block into maxEntries slots of entrySize bytes at buffer. 0 done, -1 read or format
  // failure (slots already written stay), -3 the longest string is not shorter than entrySize, -4 more
  // strings than maxEntries. The slot after the last string begins with a zero byte when there is one.
  int ReadEntry(const BldEntryLocation& entry, char* buffer, int entrySize, int maxEntries);

 private:
  struct IndexEntry {
    uint32_t offset = 0;
    uint16_t length = 0;
  };

  // Reads size bytes at offset into the read buffer (grown as needed) and de-scrambles them with the
  // offset as seed; false on a failed seek, short read or allocation failure.
  bool ReadBlock(uint32_t offset, std::size_t size);

  std::ifstream m_file;
  std::array<uint32_t, kBldHeaderWords> m_header{};
  std::unique_ptr<CQxStreamScrambler> m_body_scrambler;
  std::vector<IndexEntry> m_index;
  std::vector<unsigned char> m_buffer;
};

#endif  // BACKGROUND_LEXICON_BACKGROUND_LEXICON_H
