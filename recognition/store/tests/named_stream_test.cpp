// Named streams: truncation, binary transfer, failure on a missing file, checked close.
#include <gtest/gtest.h>

#include <memory>

#include "recognition/store/named_stream.h"
#include "recognition/store/testing/store_fixture.h"

namespace {

using NamedStreamTest = StoreFolderTest;

TEST_F(NamedStreamTest, OutputTruncatesAndWritesBytesUnchanged) {
  ASSERT_TRUE(QxWriteFileAtomically(Path("f.bin"), "old content that is longer"));
  // The explicit length 9 keeps the bytes after the embedded zero. Text mode on Windows would
  // alter the line ends and could stop reading at 0x1a, so the data shows whether the streams are
  // binary.
  const std::string bytes("a\r\nb\nc\0\x1a\xff", 9);
  {
    std::unique_ptr<CQxNamedStream> entry(new CQxNamedOutputStream(CQxFileName(Path("f.bin"))));
    auto& out = static_cast<CQxNamedOutputStream&>(*entry).GetStream();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Deleted through the base pointer, as the storage's lists do: must close and flush.
  }
  EXPECT_EQ(ReadFile(Path("f.bin")), bytes);
  CQxNamedInputStream in(CQxFileName(Path("f.bin")));
  // Filled with '?' so that a short read shows as a difference.
  std::string back(bytes.size(), '?');
  in.GetStream().read(back.data(), static_cast<std::streamsize>(back.size()));
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(in.GetName(), CQxFileName(Path("f.bin")));
}

// The constructor reports nothing for a missing file; the caller learns of it from the stream
// state after reading.
TEST_F(NamedStreamTest, MissingFileFailsOnFirstRead) {
  CQxNamedInputStream in(CQxFileName(Path("missing.bin")));
  char c = 'p';
  in.GetStream().read(&c, 1);
  EXPECT_TRUE(in.GetStream().fail());
  EXPECT_EQ(c, 'p');
}

TEST_F(NamedStreamTest, CloseReportsWhetherTheFileWasWritten) {
  CQxNamedOutputStream good(CQxFileName(Path("good.bin")));
  good.GetStream() << "data";
  EXPECT_EQ(good.Close(), 1u);
  EXPECT_EQ(ReadFile(Path("good.bin")), "data");
  EXPECT_EQ(good.Close(), 0u) << "a closed stream cannot be closed again";
  // The folder does not exist, so the file cannot be opened. Construction and writing stay silent,
  // and Close is where the failure shows.
  CQxNamedOutputStream bad(CQxFileName(Path("no-such-folder\\bad.bin")));
  bad.GetStream() << "data";
  EXPECT_EQ(bad.Close(), 0u);
}

}  // namespace
