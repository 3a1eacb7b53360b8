// Binary stream forms of strings, file names and version headers, and their bad-input paths.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/basalk.h"
#include "testing/one_way_buffer.h"

namespace {

// Checks the binary forms in which strings, file names, version headers and numbers are streamed,
// together with the string and path operations behind them. Most stream tests compare exact bytes
// or read back what they wrote; the others feed damaged input and check both the failure and what
// is left in the target. Targets often start as "poison" or another odd value, so that one the
// reader never touched is noticed. Bytes builds such input from numbers, which allows zero bytes
// that a C string literal would end at.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(StringStream, ByteImageAndRoundTrip) {
  std::ostringstream out;
  out << CQxString("ab") << CQxString("");
  // A string is a four-byte little-endian count followed by its bytes, with no terminator; the
  // empty string is the count alone.
  EXPECT_EQ(out.str(), Bytes({2, 0, 0, 0, 'a', 'b', 0, 0, 0, 0}));
  std::istringstream in(out.str());
  CQxString a = "poison", b = "poison";
  in >> a >> b;
  EXPECT_TRUE(in);
  EXPECT_EQ(a, "ab");
  EXPECT_EQ(b, "");
}

TEST(StringStream, CountBeyondStreamFailsAndLeavesEmpty) {
  // Two bytes follow each count. The last one is 0x80000001, which turns negative if it is held in
  // a signed 32-bit number and could then slip past a simple upper bound.
  constexpr struct { const char* name; int b0, b1, b2, b3; } kCases[] = {
      {"one byte short", 3, 0, 0, 0},
      {"huge count", 0xFF, 0xFF, 0xFF, 0xFF},
      {"count just past 2 GB", 0x01, 0x00, 0x00, 0x80},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(Bytes({c.b0, c.b1, c.b2, c.b3, 'x', 'y'}));
    CQxString s = "poison";
    in >> s;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(s, "");
  }
}

TEST(StringStream, HugeCountOnUnseekableStreamFails) {
  // The count is 0x7FFFFFF0, with three bytes behind it. Where the stream cannot seek, the bytes
  // left cannot be measured beforehand, so the shortage has to be found while reading.
  QxOneWayBuffer buffer(Bytes({0xF0, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'}));
  std::istream in(&buffer);
  CQxString s = "poison";
  in >> s;
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(s, "");
}

TEST(String, CaseConversionCoversCodePage1252) {
  // No single offset joins the pairs: 'A' and 0xC4 lie 0x20 below their lower case, 0x8A and 0x8C
  // lie 0x10 below, and 0x9F lies 0x60 below.
  constexpr struct { unsigned char upper, lower; } kPairs[] = {
      {'A', 'a'}, {'Z', 'z'}, {0xC4, 0xE4} /* A umlaut */, {0xDE, 0xFE} /* thorn */,
      {0x8A, 0x9A} /* S caron */, {0x8C, 0x9C} /* OE */, {0x9F, 0xFF} /* Y diaeresis */,
  };
  for (const auto& p : kPairs) {
    SCOPED_TRACE(static_cast<int>(p.upper));
    EXPECT_EQ(QxToLower1252(p.upper), p.lower);
    EXPECT_EQ(QxToUpper1252(p.lower), p.upper);
  }
  // 0xD7 and 0xF7 sit 0x20 apart inside the letter ranges, so a plain range test would wrongly
  // convert them. Sharp s has no capital in this code page.
  constexpr unsigned char kUnchanged[] = {'1', '@', 0xD7 /* times */, 0xF7 /* divide */, 0xDF /* sharp s */};
  for (unsigned char c : kUnchanged) {
    EXPECT_EQ(QxToLower1252(c), c);
    EXPECT_EQ(QxToUpper1252(c), c);
  }
  CQxString word = "NoBroker";
  EXPECT_EQ(word.toLower(), "nobroker");
}

TEST(String, Trim) {
  constexpr struct { const char* text; int left, right; const char* want; } kCases[] = {
      {"  a b \r\n", 1, 0, "a b \r\n"}, {"  a b \r\n", 0, 1, "  a b"}, {"  a b \r\n", 1, 1, "a b"},
      {" \t ", 1, 1, ""}, {"", 1, 1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    CQxString s = c.text;
    EXPECT_EQ(s.Trim(c.left, c.right), c.want);
  }
}

TEST(FileName, SplitsAndJoins) {
  // The extension starts after the last dot of the last part, so the dot in "a.b" belongs to the
  // folder. A final dot with nothing after it stays in the name, as in "user..", because an empty
  // extension is written without a dot and the path could not be rebuilt otherwise.
  constexpr struct { const char* path; const char* folder; const char* name; const char* ext; } kCases[] = {
      {"C:\\data\\pfiles", "C:\\data\\", "pfiles", ""},
      {"C:\\data\\dict.ini", "C:\\data\\", "dict", "ini"},
      {"dict.ini", "", "dict", "ini"},
      {"C:\\a.b\\c", "C:\\a.b\\", "c", ""},
      {"C:\\data\\", "C:\\data\\", "", ""},
      {"archive.tar.gz", "", "archive.tar", "gz"},
      {"C:\\data\\user..", "C:\\data\\", "user..", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    CQxFileName f(c.path);
    EXPECT_EQ(f.GetFolder(), c.folder);
    EXPECT_EQ(f.GetName(), c.name);
    EXPECT_EQ(f.GetExtension(), c.ext);
    EXPECT_EQ(f.GetOSString(), c.path);
  }
  CQxFileName built;
  built.SetFolder("C:\\data");
  // Folders are given here without separators and the extension without its dot; joining supplies
  // both.
  built.AppendFolder("LOG");
  built.SetName("Mediast");
  built.SetExtension("log");
  EXPECT_EQ(built.GetOSString(), "C:\\data\\LOG\\Mediast.log");
  EXPECT_TRUE(built.IsAbsolute());
  EXPECT_FALSE(CQxFileName("..\\x.dll").IsAbsolute());
}

TEST(FileName, PathIsTheFolderList) {
  // Either slash separates levels, but the folder is joined with backslashes, so "..\\lib/x.dll"
  // gives "..\\lib\\". The two empty levels of a share path stand for its leading backslashes and
  // must be kept.
  const struct { const char* path; std::initializer_list<const char*> levels; const char* folder; } kCases[] = {
      {"C:\\data\\users\\u.lex", {"C:", "data", "users"}, "C:\\data\\users\\"},
      {"C:\\x.ini", {"C:"}, "C:\\"},
      {"x.ini", {}, ""},
      {"\\\\server\\share\\x", {"", "", "server", "share"}, "\\\\server\\share\\"},
      {"..\\lib/x.dll", {"..", "lib"}, "..\\lib\\"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    CQxFileName f(c.path);
    std::vector<std::string> got;
    for (unsigned long i = 0; i < f.GetPath().Length(); ++i) got.push_back(f.GetPath().Get(i).str());
    EXPECT_EQ(got, std::vector<std::string>(c.levels.begin(), c.levels.end()));
    EXPECT_EQ(f.GetFolder(), c.folder);
  }
  // Changing the list changes the folder: a backup beside the last level.
  CQxFileName lexicon("C:\\data\\users\\u.lex");
  // The list holds C:, data and users, so the index is 3 - 1 = 2 and BACKUP goes in before users.
  lexicon.GetPath().Insert(CQxString("BACKUP"), static_cast<long>(lexicon.GetPath().Length()) - 1);
  EXPECT_EQ(lexicon.GetOSString(), "C:\\data\\BACKUP\\users\\u.lex");
}

TEST(FileName, StreamRoundTrip) {
  std::stringstream io;
  io << CQxFileName("C:\\data\\dict.ini");
  CQxFileName back;
  io >> back;
  EXPECT_EQ(back, CQxFileName("C:\\data\\dict.ini"));
}

TEST(VersionHeader, RoundTrip) {
  std::stringstream io;
  io << CQxVersionHeader(3, "Language Model") << CQxString("payload");
  CQxVersionHeader header;
  CQxString payload;
  // Reading the payload right after the header shows that the header takes exactly its own bytes.
  io >> header >> payload;
  EXPECT_EQ(header.GetVersion(), 3u);
  EXPECT_EQ(header.GetDataName(), "Language Model");
  EXPECT_EQ(header.GetNumber1(), 54u);
  EXPECT_EQ(header.GetNumber2(), 1002u);
  EXPECT_EQ(payload, "payload");
}

TEST(VersionHeader, MissingOrBrokenHeaderRaises25AndRewinds) {
  std::ostringstream good;
  good << CQxVersionHeader(1, "User Lexicon");
  const std::string truncated = good.str().substr(0, good.str().size() - 2);
  // The count bytes 0, 1, 0, 0 make 256. The case later adds 300 name bytes, so the refusal comes
  // from the name's length and not from the end of the stream.
  std::string long_name = good.str().substr(0, 12) + Bytes({0, 1, 0, 0});  // name of 256 bytes
  const struct { const char* name; std::string bytes; } kCases[] = {
      {"headerless", "older file form"},
      {"empty", ""},
      {"truncated", truncated},
      {"name too long", long_name + std::string(300, 'n')},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Two bytes ahead of the header tell a return to where the read began, offset 2, from a return
    // to the start of the stream.
    std::istringstream in("xx" + c.bytes);
    char skip[2];
    in.read(skip, 2);
    CQxVersionHeader header;
    try {
      in >> header;
      ADD_FAILURE() << "no exception";
    } catch (CQxException& e) {
      EXPECT_EQ(e.GetErrorCode(), kQxNoVersionHeader);
      EXPECT_EQ(e.GetGrade(), CQxException::GRADE_SERIOUS);
    }
    EXPECT_TRUE(in.good() || c.bytes.empty());
    EXPECT_EQ(in.tellg(), std::streampos(2));
    // After the exception the same bytes must be readable again, so that a caller can go on to
    // treat them as data without a header.
    std::string rest(c.bytes.size(), '\0');
    in.read(rest.data(), static_cast<std::streamsize>(rest.size()));
    EXPECT_EQ(rest, c.bytes);
  }
}

TEST(NumberStream, FloatsAreTheirLittleEndianBitPatterns) {
  std::ostringstream out;
  QxWriteF32(out, 1.0f);
  QxWriteF64(out, -2.0);
  // 1.0f is 0x3F800000 and -2.0 is 0xC000000000000000, each written from its lowest byte up.
  EXPECT_EQ(out.str(), Bytes({0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0x00, 0xC0}));
  std::istringstream in(out.str());
  float f = 0;
  double d = 0;
  EXPECT_TRUE(QxReadF32(in, &f) && QxReadF64(in, &d));
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(d, -2.0);
  float poison = 7.0f;
  EXPECT_FALSE(QxReadF32(in, &poison));
  EXPECT_EQ(poison, 7.0f);
}

TEST(NumberStream, CountIsBoundedByItsMaximumAndTheStream) {
  // A count of 3 with six bytes behind it. At 2 bytes an item it needs 6 and fits; at 3 it needs 9
  // and fails, as it does with a maximum of 2.
  const std::string three = Bytes({3, 0, 0, 0, 1, 2, 3, 4, 5, 6});
  uint32_t n = 9;
  std::istringstream fits(three);
  EXPECT_TRUE(QxReadCount(fits, 3, 2, &n));
  EXPECT_EQ(n, 3u);
  std::istringstream above_max(three);
  EXPECT_FALSE(QxReadCount(above_max, 2, 1, &n));
  EXPECT_TRUE(above_max.fail());
  std::istringstream too_short(three);
  EXPECT_FALSE(QxReadCount(too_short, 3, 3, &n));
  EXPECT_TRUE(too_short.fail());
  std::istringstream absent(Bytes({3, 0}));
  EXPECT_FALSE(QxReadCount(absent, 3, 1, &n));
  EXPECT_EQ(n, 3u);
}

}  // namespace
