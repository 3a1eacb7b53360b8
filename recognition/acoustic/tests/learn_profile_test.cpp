// The learn profile: expansion of repetitions, the flags of each iteration, the percentages, the
// parse errors, its stream form and the log lines of the training parameters.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/basalk.h"
#include "recognition/acoustic/acoustical_train_parameters.h"
#include "recognition/acoustic/learn_profile.h"

namespace {

// One character per iteration for each query, '.' where it answers 0.
std::string Marks(const CQxAtrLearnProfile& p, uint32_t (CQxAtrLearnProfile::*query)(uint32_t) const, char mark) {
  // The query comes as a member pointer, so one loop serves find, split, read and write. Whatever
  // non-zero value comes back sets the mark, and the string is as long as the plan, so a wrong
  // count shows too.
  std::string s;
  for (uint32_t i = 0; i < p.GetNrIterations(); ++i) s += (p.*query)(i) ? mark : '.';
  return s;
}

// Write follows from read as well: in these rows an iteration also writes when it does not read
// itself and the next one reads. 2(fr)F expands to f r f r F, which reads on iterations 1 and 3
// and so writes on 0, 2 and, as the last, 4. In 2(f(r)R the group ends at the first ')', so f, (
// and r come twice before R; iteration 5 reads itself and does not write for the read on 6.
TEST(LearnProfileTest, ExpandsAndFlagsIterations) {
  constexpr struct {
    const char* text;
    uint32_t iterations, scratch, linear;
    const char *find, *split, *read, *write;
  } kCases[] = {
      // Find always on the first iteration, Write always on the last; the last never splits.
      {"lffffR", 6, 1, 1, "fffff.", "......", ".....r", "....ww"},
      {"F", 1, 0, 0, "f", ".", ".", "w"},
      {"2(fr)F", 5, 0, 0, "f.f.f", ".....", ".r.r.", "w.w.w"},
      {"sfR", 3, 1, 0, "ff.", "...", "..r", ".ww"},
      {"Lf", 2, 0, 0, "ff", "s.", "..", ".w"},                              // upper case: a split, no linear start
      {"f3x(ab)", 7, 0, 0, "f......", ".......", ".......", "......w"},     // text between number and '(' skipped
      {"2(f(r)R", 7, 0, 0, "f..f...", ".......", "..r..rr", ".w..w.w"},     // groups do not nest
      {"0(fr)f", 1, 0, 0, "f", ".", ".", "w"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    CQxAtrLearnProfile p;
    ASSERT_EQ(p.Init(c.text), 0);
    EXPECT_EQ(p.GetNrIterations(), c.iterations);
    EXPECT_EQ(p.DoScratch(0), c.scratch);
    EXPECT_EQ(p.DoScratch(1), 0u);
    EXPECT_EQ(p.DoStartLinear(), c.linear);
    EXPECT_EQ(Marks(p, &CQxAtrLearnProfile::DoFind, 'f'), c.find);
    EXPECT_EQ(Marks(p, &CQxAtrLearnProfile::DoSplit, 's'), c.split);
    EXPECT_EQ(Marks(p, &CQxAtrLearnProfile::DoRead, 'r'), c.read);
    EXPECT_EQ(Marks(p, &CQxAtrLearnProfile::DoWrite, 'w'), c.write);
    EXPECT_EQ(p.DoFind(c.iterations), 0u) << "out of range";
    EXPECT_EQ(p.DoRead(c.iterations), 0u) << "out of range";
    EXPECT_EQ(p.DoWrite(c.iterations), 0u) << "out of range";
  }
}

// A percentage is given in hundredths of a percent: the weight of the iterations before it over
// the total, rounded to the nearest. For ff the weights are 25 and 10, so the second iteration
// starts at 25 / 35 = 0.71428, given as 7143.
TEST(LearnProfileTest, PercentagesWeighFirstAndReadIterations) {
  const struct {
    const char* text;
    std::vector<uint32_t> want;
  } kCases[] = {
      // Weights 25, 10, 10, 10, 10, 1 (a read): cumulative 0, 25, 35, 45, 55, 65 of 66.
      {"lffffR", {0, 3788, 5303, 6818, 8333, 9848, 10000}},
      {"F", {0, 10000}},
      {"ff", {0, 7143, 10000}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    CQxAcousticalTrainParameters p;
    p.Init(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, c.text);
    // The wanted list has one entry more than the plan has iterations: index i is the progress
    // before iteration i, and the index equal to the count is the end, 10000.
    for (uint32_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(p.GetPercentage(i), c.want[i]) << "iteration " << i;
    EXPECT_EQ(p.GetPercentageDiff(0), c.want[1]);
  }
}

// The limit of 499 iterations is tried from both sides. It holds for the expanded plan, so 250(ff)
// with its 500 is refused, and for a group's own text, so 500 letters repeated zero times fail
// although they add no iteration. A number too large for 32 bits must count as too long and not
// wrap round to a small one.
TEST(LearnProfileTest, BadProfilesThrowAndKeepThePlan) {
  const std::string longest(499, 'f'), too_long(500, 'f');
  const std::string zero_times_long_group = "0(" + std::string(500, 'f') + ")";
  const struct {
    const char* text;
    const char* why;
  } kCases[] = {
      {"", "LearnProfile is empty"},
      {nullptr, "LearnProfile is empty"},
      {"3(fr", "LearnProfile parsing error: ')' missing"},
      {"3fr", "LearnProfile parsing error: '(' after number missing"},
      {"f)2", "LearnProfile parsing error: '(' after number missing"},
      {too_long.c_str(), "LearnProfile too long"},
      {"250(ff)", "LearnProfile too long"},
      {"99999999999999999999999(f)", "LearnProfile too long"},
      {zero_times_long_group.c_str(), "LearnProfile too long"},
      {longest.c_str(), nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text ? std::string(c.text).substr(0, 30) : "(null)");
    CQxAtrLearnProfile p;
    // A valid plan goes in first; its three iterations and its linear start must still be there
    // after a refusal.
    p.Init("lfR");
    if (c.why == nullptr) {
      EXPECT_EQ(p.Init(c.text), 0);
      EXPECT_EQ(p.GetNrIterations(), 499u);
      EXPECT_EQ(p.GetPercentage(499), 10000u);
      continue;
    }
    try {
      p.Init(c.text);
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), 13u);
      EXPECT_EQ(e.GetFunctionName(), "Init");
      EXPECT_EQ(e.GetClassName(), "CQxAtrLearnProfile");
      EXPECT_EQ(e.GetParameters(), c.why);
    }
    EXPECT_EQ(p.GetNrIterations(), 3u) << "a refused profile leaves the old plan";
    EXPECT_EQ(p.DoStartLinear(), 1u);
  }
}

TEST(LearnProfileTest, TrainParametersInitPassesProfileErrorsOn) {
  CQxAcousticalTrainParameters p;
  EXPECT_THROW(p.Init(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "3fr"), CQxSeriousException);
  EXPECT_EQ(p.IsInitialized(), 0u);
  p.Init(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "lfR");
  EXPECT_EQ(p.IsInitialized(), 1u);
  // Listed in the order of Init's arguments, which were 1 to 10, so element i must be i + 1 and
  // two swapped fields would show.
  const uint32_t got[] = {p.Pen0(), p.Pen1(), p.Pen2(), p.MaxProtos(), p.MaxProtosComposite(), p.MinProt(),
                          p.MinSplitProt(), p.MinVarScal(), p.MinVarScalComposite(), p.PruningThresh()};
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(got[i], i + 1) << "argument " << i;
  EXPECT_EQ(p.GetNrIterations(), 3u);
}

// The flag bytes as the stream form holds them: behind the header and the count.
std::string StoredFlags(const CQxAtrLearnProfile& p) {
  // One header is written alone just to measure it; the 4 bytes skipped behind it are the 32-bit
  // count.
  std::ostringstream header, all;
  header << CQxVersionHeader(0x10000, "CQxAtrLearnProfile", 54, 1002);
  all << p;
  return all.str().substr(header.str().size() + 4, kQxMaxLearnProfile);
}

TEST(LearnProfileTest, InitClearsOnlyTheByteAfterTheLastIteration) {
  CQxAtrLearnProfile p;
  p.Init("2(fr)F");
  p.Init("F");
  std::string flags = StoredFlags(p);
  using F = CQxAtrLearnProfile;
  // The stored byte keeps the split that the upper-case F asks for, although DoSplit answers 0 on
  // the last iteration: that rule is applied in the query, not in the flags.
  EXPECT_EQ(flags[0], F::kFind | F::kSplit | F::kWrite);
  EXPECT_EQ(flags[1], 0) << "the byte after the last iteration";
  EXPECT_EQ(flags[2], F::kFind | F::kWrite) << "further bytes keep the former plan";
  // With a count of 0 the byte after the last iteration is byte 0, so the Split and Write of the
  // former F go and Find alone is left.
  p.Init("0(f)");
  EXPECT_EQ(p.GetNrIterations(), 0u);
  EXPECT_EQ(StoredFlags(p)[0], F::kFind) << "no iterations, yet the first byte gets Find";
}

TEST(LearnProfileTest, StreamRoundTripKeepsPercentages) {
  CQxAtrLearnProfile written, read;
  written.Init("lffffR");
  // The reader starts with a plan whose percentages differ, 7143 against 3788 after the first
  // iteration, so the last check can tell which are kept.
  read.Init("ff");
  std::stringstream io;
  io << written;
  io >> read;
  ASSERT_FALSE(io.fail());
  EXPECT_EQ(read.GetNrIterations(), 6u);
  EXPECT_EQ(read.DoStartLinear(), 1u);
  EXPECT_EQ(read.DoScratch(0), 1u);
  EXPECT_EQ(Marks(read, &CQxAtrLearnProfile::DoWrite, 'w'), "....ww");
  EXPECT_EQ(read.GetPercentage(1), 7143u) << "percentages are not stored: they stay those of \"ff\"";
}

TEST(LearnProfileTest, CountBeyondTheFlagsIsRefused) {
  CQxAtrLearnProfile good;
  good.Init("fR");
  for (uint32_t count : {500u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    std::ostringstream header;
    header << CQxVersionHeader(0x10000, "CQxAtrLearnProfile", 54, 1002);
    std::ostringstream out;
    out << good;
    std::string bytes = out.str();
    for (int i = 0; i < 4; ++i) bytes[header.str().size() + i] = static_cast<char>(count >> (8 * i));
    std::istringstream in(bytes);
    CQxAtrLearnProfile read = good;
    in >> read;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(read.GetNrIterations(), 2u);
    // Had the count of 500 been taken over, iteration 499 would be the last one and would write.
    EXPECT_EQ(read.DoWrite(499), 0u);
  }
}

// The cuts count from the end, where scratch and linear start are the last two 32-bit fields: 8
// bytes drop both, 2 halve the linear start, 100 reach into the flags. The kept plan differs from
// the written one in count, scratch and linear start, so a reader that stored fields before it had
// the whole body would be caught.
TEST(LearnProfileTest, BodyCutShortKeepsTheProfile) {
  CQxAtrLearnProfile written, kept;
  written.Init("lffffR");
  kept.Init("fR");
  std::ostringstream out;
  out << written;
  const std::string bytes = out.str();
  constexpr struct { const char* name; std::size_t cut; } kCases[] = {
      {"inside the flags", 100}, {"before scratch", 8}, {"inside linear start", 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(bytes.substr(0, bytes.size() - c.cut));
    CQxAtrLearnProfile read = kept;
    in >> read;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(read.GetNrIterations(), 2u);
    EXPECT_EQ(read.DoStartLinear(), kept.DoStartLinear());
    EXPECT_EQ(read.DoScratch(0), kept.DoScratch(0));
    EXPECT_EQ(Marks(read, &CQxAtrLearnProfile::DoWrite, 'w'), Marks(kept, &CQxAtrLearnProfile::DoWrite, 'w'));
  }
}

// The log file writes "date time  text" lines; the texts without that prefix.
std::vector<std::string> LogTexts(const CQxString& path) {
  // The prefix takes 21 characters, so a line must be at least that long for the cut to be right.
  // Text behind the last line end is dropped.
  std::string bytes;
  QxReadWholeFile(path, &bytes);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start + 21, end - start - 21));
  return lines;
}

TEST(LearnProfileTest, TrainParametersLogLabelledValuesAndProfileLines) {
  CQxString path = TheOS().GetTempDirectoryName() +
                   CQxString("qxacoustic-log-" + std::to_string(QxGetCurrentProcessId()) + ".log");
  CQxFileSystemFile(CQxFileName(path)).DeleteFromDisk();
  {
    // The log has a block of its own so that it is gone before its file is read back.
    CQxLogFile log(path, "", kQxLogStartNow);
    CQxAcousticalTrainParameters p;
    p.Init(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, "lffffR");
    p.ScalingFactor() = 2.5;
    p.Log(log);
  }
  // The last four lines hold one column per iteration behind a 14-character label. The s stands
  // under the last iteration: the log shows the split that R asks for, while DoSplit answers 0
  // there.
  const std::vector<std::string> want = {
      "Pen0:                1",  "Pen1:                2",  "Pen2:                3",
      "PruningThresh:       10", "MaxProtos:           4",  "MaxProtosComposite:  5",
      "MinProt:             6",  "MinSplitProt:        7",  "MinVarScal:          8",
      "MinVarScalComposite: 9",  "DoScratch:           1",  "LinearStart:         1",
      "NrIterations:        6",  "LearnProfile:",           ";  find       lffff ",
      ";  split      " "     s", ";  write      " "    ww", ";  read       " "     r",
  };
  EXPECT_EQ(LogTexts(path), want);
  CQxFileSystemFile(CQxFileName(path)).DeleteFromDisk();
}

}  // namespace
