// The stored parameter records: defaults, round trips through their stream forms, the old "Quick"
// form in minutes, records offered to the wrong reader, and streams cut short or corrupted.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "platform/basalk.h"
#include "recognition/acoustic/adapt_param_set.h"
#include "recognition/acoustic/train_param_set.h"

namespace {

// A root with two leaves. The parent links have to be set by hand, and after SetRoot this function
// keeps no pointer to the nodes. The leaves differ in number and name, so a swapped or lost one
// would show.
CQxPhSymbolTree SmallTree() {
  auto* root = new Node<Symbol>(QxRootSymbol());
  root->firstChild = new Node<Symbol>(Symbol(1, "a"));
  root->secondChild = new Node<Symbol>(Symbol(2, "b"));
  root->firstChild->parent = root->secondChild->parent = root;
  CQxPhSymbolTree tree;
  tree.SetRoot(root);
  return tree;
}

// Takes the base class, so one helper serves the whole sets as well as the map and MLLR records
// inside them; the form written is that of the object's actual class.
std::string Bytes(const CQxAcParametersBase& p) {
  std::ostringstream out;
  out << p;
  return out.str();
}

// A training set with every field away from its default.
CQxAcTrainParamSet ChangedTrainSet() {
  // The numbers differ within each group of arguments, so two swapped fields cannot go unnoticed.
  // The profile l2(fr)F expands to l f r f r F, six iterations.
  CQxAcousticalTrainParameters sd;
  sd.Init(11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "l2(fr)F");
  sd.ScalingFactor() = 1.25;
  CQxAcTrainMllrParam mllr(CQxAcousticalAcTimeAlignParameters(5, 6, 7, 8), SmallTree(), 300, 2, 0.5, 0);
  mllr.DoMap() = 0;
  mllr.MapParam() = CQxAcAdaptMapParam(CQxAcousticalAcTimeAlignParameters(1, 2, 3, 4), 70, 0.25, 900, 0.125);
  mllr.EnrolledLanguageModelWeight() = 95;
  mllr.SplitFrames() = 40;
  mllr.SplitPasses() = 3;
  mllr.SplitRounds() = 2;
  CQxAcTrainParamSet set(sd, mllr, 1000, 2000, 3000);
  set.RecommendedTime(0) = 4000;
  set.RecommendedTime(1) = 5000;
  set.RecommendedTime(2) = 6000;
  return set;
}

// Counts and factors are compared as double so that one table holds both; 32-bit values convert
// exactly, so equality needs no tolerance. Times are in milliseconds: 600000 is ten minutes,
// 14400000 four hours.
TEST(ParameterSetsTest, Defaults) {
  CQxAcTrainParamSet train;
  const struct {
    const char* name;
    double got, want;
  } kCases[] = {
      {"Threshold", double(train.Threshold()), 600000},
      {"Split1", double(train.Split1()), 3600000},
      {"Split2", double(train.Split2()), 3600000},
      {"RecommendedTime 0", double(train.RecommendedTime(0)), 3600000},
      {"RecommendedTime 1", double(train.RecommendedTime(1)), 7200000},
      {"RecommendedTime 2", double(train.RecommendedTime(2)), 14400000},
      {"Mllr Alpha", train.MllrParam().Alpha(), 0.0},
      {"Mllr Threshold", double(train.MllrParam().Threshold()), 0},
      {"Mllr Iterations", double(train.MllrParam().Iterations()), 0},
      {"Mllr DoMap", double(train.MllrParam().DoMap()), 1},
      {"Mllr UsePhoneticTree", double(train.MllrParam().UsePhoneticTree()), 1},
      {"Mllr SplitRounds", double(train.MllrParam().SplitRounds()), 1},
      {"Mllr Pen0", double(train.MllrParam().TimeAlignParam().Pen0()), 30},
      {"Mllr Pen1", double(train.MllrParam().TimeAlignParam().Pen1()), 0},
      {"Mllr Pen2", double(train.MllrParam().TimeAlignParam().Pen2()), 30},
      {"Mllr PruningThresh", double(train.MllrParam().TimeAlignParam().PruningThresh()), 1000},
      {"Map Alpha", train.MllrParam().MapParam().Alpha(), 0.33},
      {"Map MaxHitCount", double(train.MllrParam().MapParam().MaxHitCount()), 50},
      {"Map SilAlpha", train.MllrParam().MapParam().SilAlpha(), 0.33},
      {"Map SilMaxHitCount", double(train.MllrParam().MapParam().SilMaxHitCount()), 1000},
      {"Map PruningThresh", double(train.MllrParam().MapParam().TimeAlignParam().PruningThresh()), 1000},
      // The time alignment inside the training parameters starts at 0, unlike one made alone.
      {"Sd Pen0", double(train.SdParam().Pen0()), 0},
      {"Sd Pen2", double(train.SdParam().Pen2()), 0},
      {"Sd PruningThresh", double(train.SdParam().PruningThresh()), 0},
      {"Sd MaxProtos", double(train.SdParam().MaxProtos()), 0},
      {"Sd ScalingFactor", train.SdParam().ScalingFactor(), 0.0},
      {"Sd initialized", double(train.SdParam().IsInitialized()), 0},
      {"Sd iterations", double(train.SdParam().GetNrIterations()), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
  EXPECT_EQ(train.MllrParam().PhSymbolTree().GetRoot(), nullptr);
  EXPECT_TRUE(CQxAcAdaptParamSet().MapParam() == CQxAcAdaptMapParam());
}

// The number of trainings decides first. With none done, less time than the threshold of 1000
// gives the first recommendation, and exactly 1000 already gives the second. After one training
// the time no longer matters, so 0 ms still gives 5000; from two trainings on it is the third.
TEST(ParameterSetsTest, RecommendedTimeByTrainingsAndTime) {
  CQxAcTrainParamSet set = ChangedTrainSet();  // Threshold 1000; times 4000, 5000, 6000
  const struct {
    uint32_t trainings, time_ms, want;
  } kCases[] = {
      {0, 0, 4000}, {0, 999, 4000}, {0, 1000, 5000}, {1, 0, 5000}, {1, 99999, 5000}, {2, 0, 6000}, {7, 0, 6000},
  };
  const CQxAcTrainParamSet& constant = set;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.trainings << " trainings, " << c.time_ms << " ms");
    EXPECT_EQ(constant.RecommendedTime(c.trainings, c.time_ms), c.want);
  }
  // The accessor by index holds an index beyond 2 to the last entry and returns a reference, so
  // both calls give the same address.
  EXPECT_EQ(&set.RecommendedTime(7), &set.RecommendedTime(2));
}

// The expected bytes are built field by field, since a round trip would still pass if writer and
// reader changed their order together, and records stored before would then no longer read. The
// time alignment follows as a record with its own header, holding Pen0, Pen1, Pen2 and
// PruningThresh.
TEST(ParameterSetsTest, MapRecordHoldsItsFieldsInStreamOrder) {
  std::ostringstream want;
  want << CQxVersionHeader(1, "Bayes", 54, 1002);
  QxWriteU32(want, 50);
  QxWriteF64(want, 0.33);
  QxWriteU32(want, 1000);
  QxWriteF64(want, 0.33);
  want << CQxVersionHeader(0x10000, "CQxAcousticalAcTimeAlignParameters", 54, 1002);
  for (uint32_t v : {30u, 0u, 30u, 1000u}) QxWriteU32(want, v);
  EXPECT_EQ(Bytes(CQxAcAdaptMapParam()), want.str());
}

TEST(ParameterSetsTest, MllrRecordStartsWithDoMapAndStreamsAnEmptyTreeAsOneNullSymbol) {
  CQxAcTrainMllrParam mllr;
  // A value other than 0 or 1 shows that DoMap is stored as it is and not reduced to a flag.
  mllr.DoMap() = 7;
  mllr.Threshold() = 8;
  mllr.EnrolledLanguageModelWeight() = 90;
  mllr.SplitFrames() = 60;
  mllr.SplitPasses() = 2;
  mllr.SplitRounds() = 3;
  std::ostringstream want;
  want << CQxVersionHeader(6, "Budapest", 54, 1002);
  // In order these are DoMap, Threshold, Alpha, Iterations and UsePhoneticTree; the last three
  // have their defaults 0, 0 and 1.
  QxWriteU32(want, 7);
  QxWriteU32(want, 8);
  QxWriteF64(want, 0.0);
  QxWriteU32(want, 0);
  QxWriteU32(want, 1);
  want << CQxVersionHeader(1, "Symbol Tree", 54, 1002);
  QxWriteU32(want, 0xFFFFFFFF);
  want << CQxString("");
  std::string got = Bytes(mllr);
  EXPECT_EQ(got.substr(0, want.str().size()), want.str());
  // Behind the tree come the two nested records and then the four fields that older versions lack,
  // in the order weight, split frames, split passes, split rounds.
  std::ostringstream rest;
  rest << mllr.TimeAlignParam() << mllr.MapParam();
  for (uint32_t v : {90u, 60u, 2u, 3u}) QxWriteU32(rest, v);
  EXPECT_EQ(got.substr(want.str().size()), rest.str());
}

// Older versions end before the fields they lack: read, they leave the enrolled references' weight
// alone (version 3), split nothing (versions 3 and 4) and split in one round (versions 3 to 5).
TEST(ParameterSetsTest, OlderMllrVersionsLackTheLaterFields) {
  // The record ends with four 32-bit fields: weight, split frames, passes and rounds. Version 3
  // lacks all four, 16 bytes; version 4 has the weight, so 12 go; version 5 lacks the rounds
  // alone, 4 bytes.
  const struct {
    uint32_t version;
    size_t cut;  // bytes of the fields the version lacks at the end
    uint32_t want_weight, want_split_frames, want_split_passes;
  } kCases[] = {{3, 16, 0, 0, 0}, {4, 12, 95, 0, 0}, {5, 4, 95, 40, 3}};
  const CQxAcTrainMllrParam written = ChangedTrainSet().MllrParam();
  std::ostringstream current;
  current << CQxVersionHeader(6, "Budapest", 54, 1002);
  const std::string bytes = Bytes(written);
  // An old record is made by putting another header before the current body, which works only if
  // the bytes start with exactly the header measured here.
  ASSERT_EQ(bytes.compare(0, current.str().size(), current.str()), 0);
  for (const auto& c : kCases) {
    SCOPED_TRACE("version " + std::to_string(c.version));
    std::ostringstream header;
    header << CQxVersionHeader(c.version, "Budapest", 54, 1002);
    const std::string old = header.str() + bytes.substr(current.str().size(), bytes.size() - current.str().size() - c.cut);
    CQxAcTrainMllrParam read;
    // These start away from the expected results, so the reader itself must reset a field that the
    // record lacks: for version 3 the weight has to go from 140 to 0 and the rounds from 5 to 1.
    read.EnrolledLanguageModelWeight() = 140;
    read.SplitFrames() = 50;
    read.SplitPasses() = 4;
    read.SplitRounds() = 5;
    std::istringstream in(old);
    in >> read;
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(in.peek(), EOF) << "the reader takes the whole record";
    EXPECT_EQ(read.EnrolledLanguageModelWeight(), c.want_weight);
    EXPECT_EQ(read.SplitFrames(), c.want_split_frames);
    EXPECT_EQ(read.SplitPasses(), c.want_split_passes);
    EXPECT_EQ(read.SplitRounds(), 1u);
    EXPECT_EQ(read.Threshold(), written.Threshold());
    EXPECT_TRUE(read.MapParam() == written.MapParam());
  }
}

// Equal bytes cover what is stored, but they would also be equal if the writer left a field out;
// the comparisons through the accessors catch that.
void ExpectSameTrainSets(const CQxAcTrainParamSet& a, const CQxAcTrainParamSet& b) {
  EXPECT_EQ(Bytes(a), Bytes(b));
  EXPECT_EQ(a.Threshold(), b.Threshold());
  EXPECT_EQ(a.RecommendedTime(2, 0), b.RecommendedTime(2, 0));
  EXPECT_EQ(a.SdParam().MinVarScalComposite(), b.SdParam().MinVarScalComposite());
  EXPECT_EQ(a.SdParam().ScalingFactor(), b.SdParam().ScalingFactor());
  EXPECT_EQ(a.SdParam().GetNrIterations(), b.SdParam().GetNrIterations());
  EXPECT_EQ(a.MllrParam().DoMap(), b.MllrParam().DoMap());
  EXPECT_EQ(a.MllrParam().Alpha(), b.MllrParam().Alpha());
  EXPECT_EQ(a.MllrParam().EnrolledLanguageModelWeight(), b.MllrParam().EnrolledLanguageModelWeight());
  EXPECT_EQ(a.MllrParam().SplitFrames(), b.MllrParam().SplitFrames());
  EXPECT_EQ(a.MllrParam().SplitPasses(), b.MllrParam().SplitPasses());
  EXPECT_EQ(a.MllrParam().SplitRounds(), b.MllrParam().SplitRounds());
  EXPECT_TRUE(a.MllrParam().MapParam() == b.MllrParam().MapParam());
  EXPECT_TRUE(a.MllrParam().TimeAlignParam() == b.MllrParam().TimeAlignParam());
}

TEST(ParameterSetsTest, RoundTrips) {
  CQxAcTrainParamSet written = ChangedTrainSet(), read;
  std::stringstream io;
  io << written;
  io >> read;
  ASSERT_FALSE(io.fail());
  EXPECT_EQ(io.peek(), EOF) << "the reader takes the whole record";
  ExpectSameTrainSets(read, written);
  const Node<Symbol>* root = read.MllrParam().PhSymbolTree().GetRoot();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->secondChild, nullptr);
  EXPECT_TRUE(root->secondChild->value == Symbol(2, "b"));
  EXPECT_EQ(read.SdParam().IsInitialized(), 0u) << "initialized is not stored";
  EXPECT_NE(read.SdParam().DoRead(2), 0u) << "l2(fr)F reads on its third iteration";

  CQxAcAdaptParamSet adapt(CQxAcAdaptMapParam(CQxAcousticalAcTimeAlignParameters(9, 8, 7, 6), 1, 0.75, 2, 0.5));
  CQxAcAdaptParamSet adapt_read;
  std::stringstream io2;
  io2 << adapt;
  io2 >> adapt_read;
  ASSERT_FALSE(io2.fail());
  EXPECT_TRUE(adapt_read.MapParam() == adapt.MapParam());
}

// The enrollment starts go with the record, each sex's own; version 2 (none) reads without them, and
// a presence flag other than 0 or 1 refuses the record.
TEST(ParameterSetsTest, EnrollmentStartsRoundTripBySex) {
  CQxAcTrainParamSet written = ChangedTrainSet();
  CQxAcousticalReferences female(2);
  // Two segments and a threshold of 777 mark this start, so it can be told from the one-segment
  // start that the reader holds beforehand.
  female.GetAcModelParameter().PruningThreshold() = 777;
  written.SetEnrollmentStart(1, female);
  written.SetEnrollmentStart(2, female);  // no such sex: ignored
  std::stringstream io;
  io << written;
  CQxAcTrainParamSet read;
  // Filled for sex 0, for which the record holds no start, so the reader has to clear it and not
  // merely skip it.
  read.SetEnrollmentStart(0, CQxAcousticalReferences(1));
  io >> read;
  ASSERT_FALSE(io.fail());
  EXPECT_EQ(io.peek(), EOF);
  EXPECT_EQ(read.EnrollmentStart(0), nullptr) << "a start read before is not kept";
  ASSERT_NE(read.EnrollmentStart(1), nullptr);
  EXPECT_EQ(read.EnrollmentStart(1)->GetNumOfSegments(), 2u);
  EXPECT_EQ(read.EnrollmentStart(1)->GetAcModelParameter().PruningThreshold(), 777u);
  EXPECT_EQ(read.EnrollmentStart(2), nullptr);
  ExpectSameTrainSets(read, written);

  // Version 2: the same record without the two flags.
  const std::string bytes = Bytes(ChangedTrainSet());
  std::ostringstream v2, v3;
  v2 << CQxVersionHeader(2, "Quick", 54, 1002);
  v3 << CQxVersionHeader(3, "Quick", 54, 1002);
  ASSERT_EQ(bytes.compare(0, v3.str().size(), v3.str()), 0);
  // Without starts the record ends with two presence flags of 4 bytes each, so taking off 8 bytes
  // and changing the header makes a version 2 record. The reader gets a start beforehand, which
  // must be gone afterwards.
  std::istringstream old(v2.str() + bytes.substr(v3.str().size(), bytes.size() - v3.str().size() - 8));
  CQxAcTrainParamSet read_old;
  read_old.SetEnrollmentStart(1, female);
  old >> read_old;
  ASSERT_FALSE(old.fail());
  EXPECT_EQ(old.peek(), EOF);
  EXPECT_EQ(read_old.EnrollmentStart(1), nullptr);

  std::string bad = bytes;
  // Eight bytes before the end lies the low byte of the first presence flag, which turns from 0 to
  // 2.
  bad[bad.size() - 8] = 2;
  std::istringstream refused(bad);
  CQxAcTrainParamSet read_bad;
  refused >> read_bad;
  EXPECT_TRUE(refused.fail());
}

TEST(ParameterSetsTest, CopiesAreDeep) {
  CQxAcTrainParamSet original = ChangedTrainSet();
  CQxAcTrainParamSet copy(original), assigned;
  assigned = original;
  // Changed after both copies were made: a copy that shared the tree's nodes would lose its tree
  // here, and one that shared the map parameters would show 9.0 and not 0.25.
  original.MllrParam().PhSymbolTree().Clear();
  original.MllrParam().MapParam().Alpha() = 9.0;
  for (const CQxAcTrainParamSet* p : {&copy, &assigned}) {
    ASSERT_NE(p->MllrParam().PhSymbolTree().GetRoot(), nullptr);
    EXPECT_EQ(p->MllrParam().MapParam().Alpha(), 0.25);
    EXPECT_EQ(p->SdParam().GetNrIterations(), 6u);
  }
  // Source and target are one object here. An assignment that cleared its tree before copying
  // would have nothing left to copy.
  CQxAcTrainMllrParam& self = copy.MllrParam();
  self = copy.MllrParam();
  EXPECT_NE(copy.MllrParam().PhSymbolTree().GetRoot(), nullptr) << "self-assignment keeps the tree";
}

// Version 1 stores the threshold and both splits in minutes and has no recommended times. The
// reader multiplies by 60000, so 10 becomes 600000 ms and 60 becomes 3600000. The two parameter
// records follow in their current form, as Write gives them.
TEST(ParameterSetsTest, QuickVersionOneHoldsMinutes) {
  CQxAcTrainParamSet members = ChangedTrainSet();
  std::stringstream io;
  io << CQxVersionHeader(1, "Quick", 54, 1002);
  for (uint32_t minutes : {10u, 60u, 60u}) QxWriteU32(io, minutes);
  members.SdParam().Write(io);
  members.MllrParam().Write(io);
  CQxAcTrainParamSet read;
  // Set away from its default, to tell a reader that leaves the times alone from one that resets
  // them.
  read.RecommendedTime(1) = 1234;
  io >> read;
  ASSERT_FALSE(io.fail());
  EXPECT_EQ(read.Threshold(), 600000u);
  EXPECT_EQ(read.Split1(), 3600000u);
  EXPECT_EQ(read.Split2(), 3600000u);
  EXPECT_EQ(read.RecommendedTime(0), kQxRecommendedTime0Ms);
  EXPECT_EQ(read.RecommendedTime(1), 1234u) << "recommended times keep their values";
  EXPECT_EQ(read.SdParam().MaxProtos(), 14u);
  EXPECT_EQ(read.MllrParam().Threshold(), 300u);
}

// Each reader offered a record that is not its own: the exception the reader owes.
TEST(ParameterSetsTest, ForeignRecordsAreRefused) {
  // The header is well formed and 64 zero bytes follow it, so the refusal must come from the name
  // or the version and not from running out of data.
  auto header = [](uint32_t version, const char* name) {
    std::ostringstream out;
    out << CQxVersionHeader(version, name, 54, 1002);
    return out.str() + std::string(64, '\0');
  };
  CQxAcTrainParamSet train;
  CQxAcAdaptParamSet adapt;
  CQxAcTrainMllrParam mllr;
  CQxAcAdaptMapParam map;
  CQxAcousticalTrainParameters sd;
  CQxAcousticalAcTimeAlignParameters align;
  CQxAtrLearnProfile profile;
  using Reader = std::function<void(std::istream&)>;
  // Where a record has a range of versions, the ones just outside it are tried: Quick reads 1 to
  // 3, so 0 and 4; Budapest reads 3 to 6, so 2 and 7. Refusals come in two styles. The sets and
  // the MLLR and map records throw code 0 from Read without a reason; the training parameters, the
  // time alignment and the profile throw code 13 from operator>> and name the reason.
  const struct {
    const char* name;
    std::string bytes;
    Reader read;
    unsigned long code;
    const char *function, *class_name, *why;
  } kCases[] = {
      {"Quick v4", header(4, "Quick"), [&](std::istream& in) { in >> train; }, 0, "Read", "CQxAcTrainParamSet", ""},
      {"Quick v0", header(0, "Quick"), [&](std::istream& in) { in >> train; }, 0, "Read", "CQxAcTrainParamSet", ""},
      {"AcAdaptation as Quick", header(1, "AcAdaptation"), [&](std::istream& in) { in >> train; }, 0, "Read",
       "CQxAcTrainParamSet", ""},
      {"headerless Quick", std::string(80, '\x01'), [&](std::istream& in) { in >> train; }, 0, "Read",
       "CQxAcTrainParamSet", ""},
      {"AcAdaptation v2", header(2, "AcAdaptation"), [&](std::istream& in) { in >> adapt; }, 0, "Read",
       "CQxAcAdaptParamSet", ""},
      {"Budapest v2", header(2, "Budapest"), [&](std::istream& in) { in >> mllr; }, 0, "Read",
       "CQxAcTrainMllrParam", ""},
      {"Budapest v7", header(7, "Budapest"), [&](std::istream& in) { in >> mllr; }, 0, "Read",
       "CQxAcTrainMllrParam", ""},
      {"Bayes as Budapest", header(1, "Bayes"), [&](std::istream& in) { in >> mllr; }, 0, "Read",
       "CQxAcTrainMllrParam", ""},
      {"Budapest as Bayes", header(3, "Budapest"), [&](std::istream& in) { in >> map; }, 0, "Read",
       "CQxAcAdaptMapParam", ""},
      {"Bayes v2", header(2, "Bayes"), [&](std::istream& in) { in >> map; }, 0, "Read", "CQxAcAdaptMapParam", ""},
      {"train parameters v0x10001", header(0x10001, "CQxAcousticalTrainParameters"),
       [&](std::istream& in) { in >> sd; }, 13, "operator>>", "CQxAcousticalTrainParameters", "Unknown file version"},
      {"profile as train parameters", header(0x10000, "CQxAtrLearnProfile"), [&](std::istream& in) { in >> sd; },
       13, "operator>>", "CQxAcousticalTrainParameters", "Wrong filetype"},
      {"time alignment v1", header(1, "CQxAcousticalAcTimeAlignParameters"), [&](std::istream& in) { in >> align; },
       13, "operator>>", "CQxAcousticalAcTimeAlignParameters", "Unknown file version"},
      {"headerless time alignment", std::string(40, '\0'), [&](std::istream& in) { in >> align; }, 13,
       "operator>>", "CQxAcousticalAcTimeAlignParameters", "Wrong filetype"},
      {"Bayes as profile", header(1, "Bayes"), [&](std::istream& in) { in >> profile; }, 13, "operator>>",
       "CQxAtrLearnProfile", "Wrong filetype"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.bytes);
    try {
      c.read(in);
      ADD_FAILURE() << "no exception";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), c.code);
      EXPECT_EQ(e.GetFunctionName(), c.function);
      EXPECT_EQ(e.GetClassName(), c.class_name);
      EXPECT_EQ(e.GetParameters(), c.why);
      EXPECT_EQ(e.GetAdditionalInfo(), "");
    }
    // The exception alone is not enough: the stream must be marked as failed too, so that a caller
    // who catches it cannot go on reading from it.
    EXPECT_TRUE(in.fail());
  }
}

// Every cut of a full record: the reader stops with failbit or a refusal, never more.
TEST(ParameterSetsTest, CutShortStreamsFailWithoutCrash) {
  const std::string train = Bytes(ChangedTrainSet());
  const std::string adapt = Bytes(CQxAcAdaptParamSet());
  for (const std::string* full : {&train, &adapt}) {
    // Stops one byte short of the full length, since the whole record reads without failing.
    for (std::size_t length = 0; length < full->size(); ++length) {
      SCOPED_TRACE(length);
      std::istringstream in(full->substr(0, length));
      bool refused = false;
      try {
        if (full == &train) {
          // A new object for each length, so that nothing read from one cut carries over to the
          // next.
          CQxAcTrainParamSet read;
          in >> read;
        } else {
          CQxAcAdaptParamSet read;
          in >> read;
        }
      } catch (const CQxSeriousException&) {
        refused = true;  // a header cut in the middle is no header
      }
      EXPECT_TRUE(in.fail() || refused);
    }
  }
}

// Unlike the learn profile, this reader stores each field as soon as it has it. The cut leaves 4
// bytes of MaxHitCount, 8 of Alpha and 2 of the 4 of SilMaxHitCount: the first two become 77 and
// 0.5, the third keeps its default 1000 and does not become 88, and the time alignment, which is
// not reached, keeps its Pen0 of 30.
TEST(ParameterSetsTest, CutShortStreamKeepsFieldsReadBefore) {
  CQxAcAdaptMapParam written(CQxAcousticalAcTimeAlignParameters(1, 2, 3, 4), 77, 0.5, 88, 0.25);
  std::string bytes = Bytes(written);
  std::ostringstream header;
  header << CQxVersionHeader(1, "Bayes", 54, 1002);
  // Header, MaxHitCount and Alpha, then half of SilMaxHitCount.
  std::istringstream in(bytes.substr(0, header.str().size() + 4 + 8 + 2));
  CQxAcAdaptMapParam read;
  in >> read;
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(read.MaxHitCount(), 77u);
  EXPECT_EQ(read.Alpha(), 0.5);
  EXPECT_EQ(read.SilMaxHitCount(), 1000u);
  EXPECT_EQ(read.TimeAlignParam().Pen0(), 30u);
}

}  // namespace
