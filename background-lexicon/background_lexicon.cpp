/*
 * Looks words up in a scrambled lexicon file. Open checks the header and loads the bucket index
 * into memory; blocks are read from disk on demand. FindWord hashes a word to its bucket, walks
 * that bucket's records and yields an entry's location, which ReadEntry then turns into fixed-size
 * string slots. Both go through ReadBlock and share one file stream and one buffer, so a block
 * lasts only until the next read and calls on one object must not overlap. Lookups need an Open
 * that returned true.
 */
#include "background-lexicon/background_lexicon.h"

#include <cstring>
#include <new>

#include "background-lexicon/bucket_hash.h"
#include "background-lexicon/lemmora.h"

namespace {

bool ReadAt(std::ifstream& file, uint64_t offset, void* data, std::size_t size) {
  // An earlier read past the end leaves the stream's error flags set, and the seek would then
  // fail.
  file.clear();
  if (!file.seekg(static_cast<std::streamoff>(offset))) return false;
  file.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
  // A short read counts as a failure, so callers never use a partly filled block.
  return static_cast<std::size_t>(file.gcount()) == size;
}

// Compares a stored zero-terminated spelling with a wanted one byte by byte as unsigned values.
int CompareSpelling(const unsigned char* stored, const std::string& wanted) {
  const auto* w = reinterpret_cast<const unsigned char*>(wanted.c_str());
  while (*stored != 0 && *stored == *w) {
    ++stored;
    ++w;
  }
  // A prefix sorts first: stored "ab" against wanted "abc" gives 0 - 99, which is negative.
  return static_cast<int>(*stored) - static_cast<int>(*w);
}

// Walks the records of a de-scrambled bucket block for one form. 0 found, 1 not found, -1 when a
// record, a spelling or a step would leave the block (or step backwards, which could loop for ever).
int WalkBucket(const unsigned char* block, std::size_t length, const std::string& form,
               BldEntryLocation* entry) {
  std::size_t record = kBldBlockLengthSize;
  for (;;) {
    if (record + kBldRecordSize > length) return QXLEMMORA_FAILURE;
    const unsigned char* fields = block + record;
    // The spelling's position is signed and relative to its record: with the record at 40, a field
    // of 0xFFEC means -20, so the spelling starts at 20.
    const int64_t spelling = static_cast<int64_t>(record) + static_cast<int16_t>(BldGetU16(fields + 6));
    if (spelling < 0 || static_cast<uint64_t>(spelling) >= length) return QXLEMMORA_FAILURE;
    const unsigned char* stored = block + spelling;
    // CompareSpelling takes no length, so the terminating zero must be known to lie inside the
    // block.
    if (std::memchr(stored, 0, length - static_cast<std::size_t>(spelling)) == nullptr) return QXLEMMORA_FAILURE;
    const int order = CompareSpelling(stored, form);
    if (order == 0) {
      entry->offset = BldGetU32(fields);
      entry->length = BldGetU16(fields + 4);
      return QXLEMMORA_OK;
    }
    if (order > 0) return QXLEMMORA_NOT_FOUND;  // records are in ascending order
    // The step counts records, not bytes, and zero marks the last one. Only forward steps pass, so
    // the length check at the top of the loop is sure to end the walk.
    const int16_t distance = static_cast<int16_t>(BldGetU16(fields + 8));
    if (distance == 0) return QXLEMMORA_NOT_FOUND;
    if (distance < 0) return QXLEMMORA_FAILURE;
    record += kBldRecordSize * static_cast<std::size_t>(distance);
  }
}

}  // namespace

bool CQxBackgroundLexicon::Open(const std::string& file_name) {
  try {
    m_index.assign(kBldBucketCount, IndexEntry{});
    m_buffer.clear();
    m_file.open(file_name, std::ios::binary);
    if (!m_file.is_open()) return false;

    unsigned char header[kBldHeaderSize];
    bool ok = ReadAt(m_file, 0, header, sizeof header);
    if (ok) {
      CQxStreamScrambler(kBldHeaderPolynomial).Inverse(header, sizeof header, kBldHeaderSeed);
      for (std::size_t w = 0; w < kBldHeaderWords; ++w) m_header[w] = BldGetU32(header + 4 * w);
      ok = m_header[kBldWordMagic] == kBldMagic;
    }
    if (ok) {
      // The body polynomial comes from the header, so this must follow the magic check and precede
      // every read of scrambled body data.
      m_body_scrambler = std::make_unique<CQxStreamScrambler>(m_header[kBldWordBodyPolynomial] ^ kBldBodyPolynomialXor);
    }
    if (ok && m_header[kBldWordVersion] >= kBldVersionWithInfoCheck) {
      BldInformationBlock info;
      ok = ReadAt(m_file, m_header[kBldWordInfoOffset], info.data(), info.size());
      if (ok) {
        // The check value is the last four bytes left after running the scrambler forward over the
        // whole information block.
        m_body_scrambler->Forward(info.data(), info.size(), kBldInfoCheckSeed);
        ok = BldGetU32(info.data() + kBldInfoSize - 4) == m_header[kBldWordInfoCheck];
      }
    }
    const uint32_t index_count = m_header[kBldWordIndexCount];
    // A count beyond the fixed index would overflow it.
    ok = ok && index_count <= kBldBucketCount &&
         uint64_t{m_header[kBldWordIndexSize]} == uint64_t{kBldIndexEntrySize} * index_count;
    if (ok) {
      std::vector<unsigned char> index(kBldIndexEntrySize * index_count);
      ok = ReadAt(m_file, m_header[kBldWordIndexOffset], index.data(), index.size());
      if (ok) {
        // Scrambled body data is seeded with its own file offset, here as in ReadBlock.
        m_body_scrambler->Inverse(index.data(), index.size(), m_header[kBldWordIndexOffset]);
        for (uint32_t i = 0; i < index_count; ++i) {
          m_index[i].offset = BldGetU32(&index[kBldIndexEntrySize * i]);
          m_index[i].length = BldGetU16(&index[kBldIndexEntrySize * i + 4]);
        }
      }
    }
    if (ok) return true;
  } catch (const std::bad_alloc&) {
  }
  // Failed checks and a failed allocation both end here. The index is left empty, so FindWord has
  // no bucket to read after a failed Open.
  m_file.close();
  m_body_scrambler.reset();
  m_index.clear();
  return false;
}

// Gives the block just as it is stored, without unscrambling; the caller's copy changes only when
// the read is complete.
bool CQxBackgroundLexicon::ReadInformation(BldInformationBlock* info) {
  BldInformationBlock block;
  if (!ReadAt(m_file, m_header[kBldWordInfoOffset], block.data(), block.size())) return false;
  *info = block;
  return true;
}

// Leaves the unscrambled block at the start of m_buffer. The buffer grows but never shrinks, so
// bytes of an older, longer block may follow: callers must go by the block's length, not the
// buffer's size.
bool CQxBackgroundLexicon::ReadBlock(uint32_t offset, std::size_t size) {
  try {
    if (m_buffer.size() < size) m_buffer.resize(size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!ReadAt(m_file, offset, m_buffer.data(), size)) return false;
  m_body_scrambler->Inverse(m_buffer.data(), size, offset);
  return true;
}

// Needs at least one form. The first alone picks the bucket, and the others are sought in that
// same bucket, in order, until one matches. A damaged block ends the search at once, and
// matched_form is set only on a match.
int CQxBackgroundLexicon::FindWord(const std::vector<std::string>& forms, std::size_t* matched_form,
                                   BldEntryLocation* entry) {
  const IndexEntry bucket = m_index[BucketOf(forms.front())];
  if (bucket.length == 0) return QXLEMMORA_NOT_FOUND;
  if (!ReadBlock(bucket.offset, bucket.length)) return QXLEMMORA_FAILURE;
  // A block begins with its own length, which must agree with the index.
  if (bucket.length < kBldBlockLengthSize || BldGetU16(m_buffer.data()) != bucket.length) return QXLEMMORA_FAILURE;
  for (std::size_t f = 0; f < forms.size(); ++f) {
    const int result = WalkBucket(m_buffer.data(), bucket.length, forms[f], entry);
    if (result == QXLEMMORA_OK) *matched_form = f;
    if (result != QXLEMMORA_NOT_FOUND) return result;
  }
  return QXLEMMORA_NOT_FOUND;
}

// Fills buffer, which must hold maxEntries slots of entrySize bytes, with one zero-terminated
// string per slot. Both limits are tested against the block's header before anything is copied,
// but a damaged string found later leaves the earlier slots written.
int CQxBackgroundLexicon::ReadEntry(const BldEntryLocation& entry, char* buffer, int entrySize, int maxEntries) {
  if (!ReadBlock(entry.offset, entry.length)) return QXLEMMORA_FAILURE;
  const unsigned char* block = m_buffer.data();
  const std::size_t length = entry.length;
  if (length < kBldEntryHeaderSize || BldGetU16(block) != length) return QXLEMMORA_FAILURE;
  const int count = block[2];
  const int longest = block[3];
  if (count > maxEntries) return QXLEMMORA_TOO_MANY_STRINGS;
  // The slot also holds the terminating zero: with entrySize 32, a longest string of 31 fits and
  // 32 does not.
  if (longest >= entrySize) return QXLEMMORA_STRING_TOO_LONG;
  // From here 0 <= count <= maxEntries and 0 <= longest < entrySize.
  const std::size_t slot_size = static_cast<std::size_t>(entrySize);
  std::size_t position = kBldEntryHeaderSize;
  for (int i = 0; i < count; ++i) {
    const void* end = position < length ? std::memchr(block + position, 0, length - position) : nullptr;
    if (end == nullptr) return QXLEMMORA_FAILURE;  // the string runs past its block
    const std::size_t string_length = static_cast<const unsigned char*>(end) - (block + position);
    if (string_length >= slot_size) return QXLEMMORA_FAILURE;  // longer than the block claimed
    std::memcpy(buffer + i * slot_size, block + position, string_length + 1);
    position += string_length + 1;
  }
  // An empty string ends a list that does not fill the buffer: 3 strings in slots of 32 put it at
  // byte 96. A full buffer has no such end mark.
  if (count < maxEntries) buffer[count * slot_size] = '\0';
  return QXLEMMORA_OK;
}
