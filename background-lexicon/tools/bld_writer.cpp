/*
 * Builds a complete lexicon image in memory: header, information block, bucket index, then for
 * each bucket in use a block of records and spellings followed by its words' entry blocks. Words
 * are grouped by hash first, since a bucket's size fixes the offsets stored in its records. Body
 * pieces are scrambled with their own file offset as seed, so a piece must be final and its place
 * known before that step. Index, information block and header are finished last, because they hold
 * offsets, limits and a check value gathered on the way.
 */
#include "background-lexicon/tools/bld_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "background-lexicon/bucket_hash.h"
#include "background-lexicon/stream_scrambler.h"

namespace {

using Bytes = std::string;

// The pointer is valid only until the string grows, so it must be fetched again after an append.
unsigned char* At(Bytes& bytes, std::size_t offset) { return reinterpret_cast<unsigned char*>(&bytes[offset]); }

// Compares bytes as unsigned, so 0xE9 sorts after 'z'; where char is signed, a plain comparison
// would put it before 'A'.
bool LessUnsigned(const CQxBldWord* a, const CQxBldWord* b) {
  return std::lexicographical_compare(a->spelling.begin(), a->spelling.end(), b->spelling.begin(),
                                      b->spelling.end(), [](char x, char y) {
                                        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                                      });
}

// An entry starts with its 16-bit total length, the string count and the longest length, followed
// by the zero-terminated strings. For "apple1" and "apple2" the count is 2, the longest is 6 and
// the strings take 14 bytes. The running maximum in longest is raised, never reset, so the caller
// sets it to zero once.
bool BuildEntryBlock(const CQxBldWord& word, Bytes* block, uint32_t* longest, std::string* error) {
  if (word.strings.size() > kBldMaxStringsPerEntry) {
    *error = "word '" + word.spelling + "' has more than 255 strings";
    return false;
  }
  std::size_t longest_here = 0;
  Bytes strings;
  for (const std::string& s : word.strings) {
    // The length must fit the header's single byte, and an inner zero would end the string early
    // for a reader.
    if (s.size() > kBldMaxStringLength || s.find('\0') != std::string::npos) {
      *error = "word '" + word.spelling + "' has a string that is longer than 255 bytes or holds a zero byte";
      return false;
    }
    longest_here = std::max(longest_here, s.size());
    strings.append(s).push_back('\0');
  }
  const std::size_t length = kBldEntryHeaderSize + strings.size();
  if (length > std::numeric_limits<uint16_t>::max()) {
    *error = "the entry of word '" + word.spelling + "' exceeds 64 KiB";
    return false;
  }
  block->assign(kBldEntryHeaderSize, '\0');
  BldPutU16(At(*block, 0), static_cast<uint16_t>(length));
  (*block)[2] = static_cast<char>(word.strings.size());
  (*block)[3] = static_cast<char>(longest_here);
  block->append(strings);
  *longest = std::max<uint32_t>(*longest, static_cast<uint32_t>(longest_here));
  return true;
}

// Copies no terminator: the block must already be zero-filled, and the size check leaves at least
// one of those zeros behind the text.
bool PutText(const std::string& text, std::size_t offset, Bytes* info, std::string* error) {
  if (text.size() >= kBldTextSize || text.find('\0') != std::string::npos) {
    *error = "information text '" + text + "' is not shorter than 256 bytes or holds a zero byte";
    return false;
  }
  std::memcpy(At(*info, offset), text.data(), text.size());
  return true;
}

bool BuildInformationBlock(const CQxBldInformation& in, uint32_t longest, uint32_t largest, Bytes* info,
                           std::string* error) {
  info->assign(kBldInfoSize, '\0');
  const struct { const std::string& text; std::size_t offset; } texts[] = {
      {in.text1, kBldInfoText1}, {in.version, kBldInfoVersionText}, {in.text2, kBldInfoText2},
      {in.text3, kBldInfoText3}, {in.text4, kBldInfoText4},         {in.text5, kBldInfoText5},
      {in.text6, kBldInfoText6}};
  for (const auto& t : texts) {
    if (!PutText(t.text, t.offset, info, error)) return false;
  }
  const struct { uint32_t value; std::size_t offset; } numbers[] = {
      {in.number1, kBldInfoNumber1}, {in.number2, kBldInfoNumber2},       {in.number3, kBldInfoNumber3},
      {in.number4, kBldInfoNumber4}, {in.number5, kBldInfoNumber5},       {in.number6, kBldInfoNumber6},
      {longest, kBldInfoLongestString}, {largest, kBldInfoLargestCount}, {in.check_word, kBldInfoCheckWord}};
  for (const auto& n : numbers) BldPutU32(At(*info, n.offset), n.value);
  return true;
}

}  // namespace

bool BuildBackgroundLexicon(const std::vector<CQxBldWord>& words, const CQxBldInformation& information,
                            const CQxBldWriterOptions& options, std::string* file, std::string* error) {
  const CQxStreamScrambler body(options.body_polynomial);
  std::vector<std::vector<const CQxBldWord*>> buckets(kBldBucketCount);
  // The buckets hold pointers into the caller's list, which stays unchanged during the build.
  // Spellings that differ only in case land in the same bucket.
  for (const CQxBldWord& word : words) buckets[BucketOf(word.spelling)].push_back(&word);

  const std::size_t info_offset = kBldHeaderSize;
  const std::size_t index_offset = info_offset + kBldInfoSize;
  const std::size_t index_size = kBldIndexEntrySize * kBldBucketCount;
  Bytes image(index_offset + index_size, '\0');
  uint32_t longest = 0;
  uint32_t largest = 0;

  for (uint32_t b = 0; b < kBldBucketCount; ++b) {
    std::vector<const CQxBldWord*>& members = buckets[b];
    // An unused bucket keeps a zero offset and length in the index.
    if (members.empty()) continue;
    // Sorting puts equal spellings side by side, so comparing neighbours finds each duplicate.
    // "Apple" and "apple" differ and may both be present.
    std::sort(members.begin(), members.end(), LessUnsigned);
    for (std::size_t i = 1; i < members.size(); ++i) {
      if (members[i]->spelling == members[i - 1]->spelling) {
        *error = "word '" + members[i]->spelling + "' is given twice";
        return false;
      }
    }
    // Records first, then the spellings; every record steps to the next one.
    const std::size_t records_end = kBldBlockLengthSize + kBldRecordSize * members.size();
    std::size_t block_length = records_end;
    // The full length is needed before any record is written, because the entries start right
    // behind this block.
    for (const CQxBldWord* w : members) block_length += w->spelling.size() + 1;
    if (block_length > std::numeric_limits<int16_t>::max()) {
      *error = "bucket of word '" + members.front()->spelling + "' exceeds 32 KiB";
      return false;
    }
    const std::size_t block_offset = image.size();
    Bytes block(records_end, '\0');
    BldPutU16(At(block, 0), static_cast<uint16_t>(block_length));
    std::size_t entry_offset = block_offset + block_length;
    std::vector<Bytes> entries(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      const CQxBldWord& word = *members[i];
      if (!BuildEntryBlock(word, &entries[i], &longest, error)) return false;
      largest = std::max<uint32_t>(largest, static_cast<uint32_t>(word.strings.size()));
      const std::size_t record = kBldBlockLengthSize + kBldRecordSize * i;
      // The record is completed before the spelling is appended, since the append may move the
      // block and leave this pointer stale.
      unsigned char* fields = At(block, record);
      BldPutU32(fields, static_cast<uint32_t>(entry_offset));
      BldPutU16(fields + 4, static_cast<uint16_t>(entries[i].size()));
      // The spelling's offset counts from its own record. With "Apple" and "apple" the first is
      // two record sizes away, the second one record size plus the 6 bytes of "Apple" and its
      // zero.
      BldPutU16(fields + 6, static_cast<uint16_t>(block.size() - record));
      // 1 means another record follows, 0 marks the last.
      BldPutU16(fields + 8, i + 1 < members.size() ? 1 : 0);
      block.append(word.spelling).push_back('\0');
      entry_offset += entries[i].size();
    }
    // The offsets were already narrowed to 32 bits above, but a bucket that passes the limit is
    // refused here before it joins the image.
    if (entry_offset > std::numeric_limits<uint32_t>::max()) {
      *error = "the file exceeds 4 GiB";
      return false;
    }
    body.Forward(At(block, 0), block.size(), static_cast<uint32_t>(block_offset));
    image.append(block);
    for (Bytes& entry : entries) {
      // Entries are appended in record order directly behind the block, so this equals the offset
      // stored in the record.
      const std::size_t offset = image.size();
      body.Forward(At(entry, 0), entry.size(), static_cast<uint32_t>(offset));
      image.append(entry);
    }
    // Fetched only after the appends, which may have moved the image.
    unsigned char* index_entry = At(image, index_offset + kBldIndexEntrySize * b);
    BldPutU32(index_entry, static_cast<uint32_t>(block_offset));
    BldPutU16(index_entry + 4, static_cast<uint16_t>(block_length));
  }
  // The index is scrambled as one piece, so this has to wait until the last bucket has filled its
  // entry.
  body.Forward(At(image, index_offset), index_size, static_cast<uint32_t>(index_offset));

  Bytes info;
  if (!BuildInformationBlock(information, longest, largest, &info, error)) return false;
  std::memcpy(At(image, info_offset), info.data(), info.size());
  // The image already has the plain information block; only this copy is scrambled, and its last
  // four bytes become the check word in the header.
  body.Forward(At(info, 0), info.size(), kBldInfoCheckSeed);

  uint32_t header[kBldHeaderWords] = {};
  header[kBldWordMagic] = kBldMagic;
  header[kBldWordVersion] = options.format_version;
  header[kBldWordInfoOffset] = static_cast<uint32_t>(info_offset);
  header[kBldWordIndexOffset] = static_cast<uint32_t>(index_offset);
  header[kBldWordIndexSize] = static_cast<uint32_t>(index_size);
  header[kBldWordIndexCount] = kBldBucketCount;
  header[kBldWordBodyPolynomial] = options.body_polynomial ^ kBldBodyPolynomialXor;
  header[kBldWordInfoCheck] = BldGetU32(At(info, kBldInfoSize - 4));
  for (std::size_t w = 0; w < kBldHeaderWords; ++w) BldPutU32(At(image, 4 * w), header[w]);
  // The header uses a fixed polynomial and seed because the body's polynomial is stored inside it
  // and must be readable first.
  CQxStreamScrambler(kBldHeaderPolynomial).Forward(At(image, 0), kBldHeaderSize, kBldHeaderSeed);

  *file = std::move(image);
  return true;
}
