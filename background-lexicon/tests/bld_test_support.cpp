/*
 * Finds and rewrites single fields of a .BLD image held as the scrambled bytes of the file. Access
 * starts at the header, which gives the body polynomial and the offset of the index; the index
 * leads to a word's bucket block, its record there to the entry block. Nothing is cached, so a
 * call sees the damage done by earlier ones, and a test has to locate what it needs before it
 * breaks the path there. Setters overwrite in place and leave related lengths and offsets alone;
 * only the information setters also renew their check word. The rest gives tests a folder for such
 * files and readable results.
 */
#include "background-lexicon/tests/bld_test_support.h"

#include <windows.h>

#include <cstring>

#include <gtest/gtest.h>

#include "background-lexicon/bld_format.h"
#include "background-lexicon/bucket_hash.h"
#include "background-lexicon/lemmora.h"
#include "background-lexicon/stream_scrambler.h"
#include "platform/basalk.h"

std::string LemmoraResultName(int result) {
  switch (result) {
    case QXLEMMORA_OK: return "QXLEMMORA_OK";
    case QXLEMMORA_NOT_FOUND: return "QXLEMMORA_NOT_FOUND";
    case QXLEMMORA_FOUND_LOWER_CASE: return "QXLEMMORA_FOUND_LOWER_CASE";
    case QXLEMMORA_FOUND_CAPITALISED: return "QXLEMMORA_FOUND_CAPITALISED";
    case QXLEMMORA_FAILURE: return "QXLEMMORA_FAILURE";
    case QXLEMMORA_NO_LEXICON: return "QXLEMMORA_NO_LEXICON";
    case QXLEMMORA_STRING_TOO_LONG: return "QXLEMMORA_STRING_TOO_LONG";
    case QXLEMMORA_TOO_MANY_STRINGS: return "QXLEMMORA_TOO_MANY_STRINGS";
  }
  // The result macros compare these texts, so two different unknown codes must not share one name.
  return std::to_string(result);
}

ScratchFolder::ScratchFolder() : m_scratch("bld") {
  m_folder = m_scratch.Folder().str();
  EXPECT_FALSE(m_folder.empty());
  // PathOf adds its own backslash, so the trailing one goes. EXPECT_FALSE does not stop the
  // constructor, hence the second test: pop_back on an empty string is undefined.
  if (!m_folder.empty()) m_folder.pop_back();
}

// The destructor's body runs before the members are destroyed, so the file is released while
// m_scratch still exists.
ScratchFolder::~ScratchFolder() { LemmoraFree(); }

std::string ScratchFolder::PathOf(const std::string& file_name) const { return m_folder + "\\" + file_name; }

std::string ScratchFolder::Write(const std::string& file_name, const std::string& bytes) const {
  const std::string path = PathOf(file_name);
  // A failed write is recorded, but the path is returned all the same and the caller goes on.
  EXPECT_TRUE(QxWriteFileAtomically(path, bytes)) << path;
  return path;
}

std::vector<std::string> SlotsOf(const std::vector<char>& buffer, int entrySize, int maxEntries) {
  std::vector<std::string> strings;
  for (int i = 0; i < maxEntries && buffer[i * entrySize] != '\0'; ++i) {
    // strnlen stops at the slot's end, so a slot without a terminating zero does not run into the
    // next one. With entrySize 4, slot 2 covers bytes 8 to 11.
    strings.emplace_back(&buffer[i * entrySize], strnlen(&buffer[i * entrySize], entrySize));
  }
  return strings;
}

std::string BuildImage(const std::vector<CQxBldWord>& words, const CQxBldInformation& info,
                       const CQxBldWriterOptions& options) {
  std::string image, error;
  if (!BuildBackgroundLexicon(words, info, options, &image, &error)) ADD_FAILURE() << "writer: " << error;
  return image;
}

namespace {

unsigned char* Data(std::string& s, std::size_t offset = 0) {
  return reinterpret_cast<unsigned char*>(&s[offset]);
}

}  // namespace

uint32_t BldImage::HeaderWord(std::size_t word) const {
  std::string header = m_bytes.substr(0, kBldHeaderSize);
  // The state runs on from byte to byte, so the header is de-scrambled from its start even for one
  // word. Word 3 lies at bytes 12 to 15.
  CQxStreamScrambler(kBldHeaderPolynomial).Inverse(Data(header), header.size(), kBldHeaderSeed);
  return BldGetU32(Data(header, 4 * word));
}

void BldImage::SetHeaderWord(std::size_t word, uint32_t value) {
  const CQxStreamScrambler scrambler(kBldHeaderPolynomial);
  std::string header = m_bytes.substr(0, kBldHeaderSize);
  scrambler.Inverse(Data(header), header.size(), kBldHeaderSeed);
  BldPutU32(Data(header, 4 * word), value);
  // A changed word alters the state for the bytes after it, so the whole header is scrambled
  // again; patching four bytes would garble the words that follow.
  scrambler.Forward(Data(header), header.size(), kBldHeaderSeed);
  m_bytes.replace(0, kBldHeaderSize, header);
}

// For polynomial 0 the scrambler changes nothing, so Block and SetBlock also work on files with a
// plain body.
uint32_t BldImage::BodyPolynomial() const { return HeaderWord(kBldWordBodyPolynomial) ^ kBldBodyPolynomialXor; }

std::string BldImage::Information() const { return m_bytes.substr(HeaderWord(kBldWordInfoOffset), kBldInfoSize); }

void BldImage::SetInformationU32(std::size_t offset, uint32_t value) {
  BldPutU32(Data(m_bytes, HeaderWord(kBldWordInfoOffset) + offset), value);
  RefreshInformationCheck();
}

void BldImage::SetInformationBytes(std::size_t offset, const std::string& bytes) {
  m_bytes.replace(HeaderWord(kBldWordInfoOffset) + offset, bytes.size(), bytes);
  RefreshInformationCheck();
}

void BldImage::RefreshInformationCheck() {
  std::string info = Information();
  // The check word is the last four bytes of the scrambled block. They depend on the bytes before
  // them through the running state; the scrambled copy itself is thrown away. With body polynomial
  // 0 the check is just the last four plain bytes.
  CQxStreamScrambler(BodyPolynomial()).Forward(Data(info), info.size(), kBldInfoCheckSeed);
  SetHeaderWord(kBldWordInfoCheck, BldGetU32(Data(info, kBldInfoSize - 4)));
}

BldIndexEntry BldImage::IndexEntry(uint32_t bucket) const {
  const std::string index = Block(HeaderWord(kBldWordIndexOffset), HeaderWord(kBldWordIndexSize));
  // An entry is six bytes, offset then length: bucket 10 starts at byte 60 and has its length at
  // byte 64. The bucket must be below the index count.
  const auto* entry = reinterpret_cast<const unsigned char*>(index.data()) + kBldIndexEntrySize * bucket;
  return {BldGetU32(entry), BldGetU16(entry + 4)};
}

void BldImage::SetIndexEntry(uint32_t bucket, const BldIndexEntry& entry) {
  const uint32_t offset = HeaderWord(kBldWordIndexOffset);
  std::string index = Block(offset, HeaderWord(kBldWordIndexSize));
  BldPutU32(Data(index, kBldIndexEntrySize * bucket), entry.offset);
  BldPutU16(Data(index, kBldIndexEntrySize * bucket + 4), entry.length);
  SetBlock(offset, index);
}

std::string BldImage::Block(uint32_t offset, std::size_t length) const {
  // A length that reaches past the end is cut to the bytes there are; an offset past the end makes
  // substr throw.
  std::string block = m_bytes.substr(offset, length);
  CQxStreamScrambler(BodyPolynomial()).Inverse(Data(block), block.size(), offset);
  return block;
}

void BldImage::SetBlock(uint32_t offset, const std::string& plain) {
  std::string block = plain;
  CQxStreamScrambler(BodyPolynomial()).Forward(Data(block), block.size(), offset);
  // Bytes after a shorter block keep their old contents, and a longer one overwrites what follows.
  m_bytes.replace(offset, block.size(), block);
}

std::string BldImage::BucketBlockOf(const std::string& word) const {
  const BldIndexEntry bucket = IndexEntry(BucketOf(word));
  // The length comes from the index, so the block can be read whatever its own length field says.
  return Block(bucket.offset, bucket.length);
}

void BldImage::SetBucketBlockOf(const std::string& word, const std::string& plain) {
  SetBlock(IndexEntry(BucketOf(word)).offset, plain);
}

std::size_t BldImage::RecordPositionOf(const std::string& word) const {
  std::string block = BucketBlockOf(word);
  // Steps from record to record by their fixed size and not by the stored distances, so a damaged
  // distance does not hide a record.
  for (std::size_t record = kBldBlockLengthSize; record + kBldRecordSize <= block.size();
       record += kBldRecordSize) {
    const std::size_t spelling = record + static_cast<int16_t>(BldGetU16(Data(block, record + 6)));
    // The comparison takes in the terminating zero, so "apple" does not match "apples". A record
    // at byte 12 with distance 30 has its spelling at byte 42; the distance is signed and may be
    // negative.
    if (block.compare(spelling, word.size() + 1, word.c_str(), word.size() + 1) == 0) return record;
  }
  ADD_FAILURE() << "no record of " << word;
  return 0;
}

BldIndexEntry BldImage::EntryOf(const std::string& word) const {
  std::string block = BucketBlockOf(word);
  const std::size_t record = RecordPositionOf(word);
  return {BldGetU32(Data(block, record)), BldGetU16(Data(block, record + 4))};
}
