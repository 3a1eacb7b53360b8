// Helpers of the background-lexicon tests: result names for messages, a scratch folder of files, and
// an editable image of a .BLD file that de-scrambles and re-scrambles its parts, so that tests can
// build exactly the damage they mean.
#ifndef BACKGROUND_LEXICON_TESTS_BLD_TEST_SUPPORT_H
#define BACKGROUND_LEXICON_TESTS_BLD_TEST_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "background-lexicon/tools/bld_writer.h"
#include "testing/scratch_folder.h"

// "QXLEMMORA_NOT_FOUND" for 1, and so on; the number for codes the library does not define.
std::string LemmoraResultName(int result);
#define EXPECT_RESULT(got, want) EXPECT_EQ(LemmoraResultName(got), LemmoraResultName(want))
#define ASSERT_RESULT_OK(got) ASSERT_EQ(LemmoraResultName(got), "QXLEMMORA_OK")

// A scratch folder of the tests; frees the lexicon (which keeps its file open) before the folder goes.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string PathOf(const std::string& file_name) const;
  // Writes bytes to file_name in the folder and returns its path.
  std::string Write(const std::string& file_name, const std::string& bytes) const;
  const std::string& Folder() const { return m_folder; }

 private:
  QxScratchFolder m_scratch;
  std::string m_folder;  // without trailing backslash
};

// The entry list of a found word read back from a look-up buffer: the strings up to the first empty slot.
std::vector<std::string> SlotsOf(const std::vector<char>& buffer, int entrySize, int maxEntries);

// Builds a file image and fails the test (ADD_FAILURE) when the writer refuses the words.
std::string BuildImage(const std::vector<CQxBldWord>& words, const CQxBldInformation& info = {},
                       const CQxBldWriterOptions& options = {});

struct BldIndexEntry {
  uint32_t offset = 0;
  uint16_t length = 0;
};

class BldImage {
 public:
  explicit BldImage(std::string bytes) : m_bytes(std::move(bytes)) {}
  const std::string& Bytes() const { return m_bytes; }
  std::string& MutableBytes() { return m_bytes; }

  uint32_t HeaderWord(std::size_t word) const;
  void SetHeaderWord(std::size_t word, uint32_t value);

  // The plain information block; SetInformationU32 / SetInformationBytes keep the check word valid.
  std::string Information() const;
  void SetInformationU32(std::size_t offset, uint32_t value);
  void SetInformationBytes(std::size_t offset, const std::string& bytes);

  BldIndexEntry IndexEntry(uint32_t bucket) const;
  void SetIndexEntry(uint32_t bucket, const BldIndexEntry& entry);

  // A body block de-scrambled (seed: its offset), and stored back scrambled.
  std::string Block(uint32_t offset, std::size_t length) const;
  void SetBlock(uint32_t offset, const std::string& plain);

  // The bucket block holding word, and the location of word's entry block from its record.
  std::string BucketBlockOf(const std::string& word) const;
  void SetBucketBlockOf(const std::string& word, const std::string& plain);
  // Byte position of word's record inside its bucket block.
  std::size_t RecordPositionOf(const std::string& word) const;
  BldIndexEntry EntryOf(const std::string& word) const;

 private:
  uint32_t BodyPolynomial() const;
  void RefreshInformationCheck();
  std::string m_bytes;
};

#endif  // BACKGROUND_LEXICON_TESTS_BLD_TEST_SUPPORT_H
