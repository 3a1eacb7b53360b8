// Feature cache files: quantisation, the byte layout of both forms, reading back, rewinding, and the
// files a reader refuses.
#include "recognition/acoustic/feature_cache_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "testing/scratch_folder.h"

namespace {

// Each test writes its cache files to a scratch folder and reads them back, partly through the
// reader class and partly as raw bytes, so that an error shared by writer and reader is also
// found.
class FeatureCacheTest : public QxScratchFolderTest {
 protected:
  FeatureCacheTest() : QxScratchFolderTest("qxcache-") {}

  static CQxFrontEndDescriptor ScaledSpectral() {
    CQxFrontEndDescriptor front_end;
    front_end.Append(CQxFeatureDescriptor(QX_FEATURE_SCALED_SPECTRAL));
    return front_end;
  }
  // Takes the descriptor's bytes from its own output operator, so the layout test need not spell
  // them out.
  static std::string DescriptorBytes(const CQxFrontEndDescriptor& front_end) {
    std::ostringstream out;
    out << front_end;
    return out.str();
  }
  // A current-form file of n vectors whose component k of vector t is t + k / 4 - 8.
  CQxFileName WriteCache(const char* name, unsigned long n) {
    CQxFileName file(Path(name));
    // The writer is a local object and is destroyed on return, so callers find a finished file.
    CQxFeatureCacheFileOut out(file, ScaledSpectral());
    CQxVectorTpl<float> v(32);
    for (unsigned long t = 0; t < n; ++t) {
      // Quarters are whole multiples of the 1/256 step and survive the storing unchanged. Up to
      // 128 vectors stay under the upper limit: the largest component is then 127 + 7.75 - 8 =
      // 126.75.
      for (unsigned long k = 0; k < 32; ++k) v[k] = static_cast<float>(t) + k / 4.0f - 8;
      // EXPECT and not ASSERT, because the function returns a value.
      EXPECT_EQ(out.PutFeature(v), 1u);
    }
    EXPECT_EQ(out.GetFeatureCount(), n);
    return file;
  }
};

// A component is stored as (value + 128) * 256 without its fraction: 126.999 gives 65279.744, is
// kept as 65279 and comes back as 126.99609375. The upper limit is 127, stored as 65280, so the
// numbers above that do not occur.
TEST(FeatureCacheQuantisation, ClampsAndDropsTheFraction) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr struct {
    float component;
    uint16_t stored;
    float back;
  } kCases[] = {
      {-200.0f, 0, -128.0f},   {-128.0f, 0, -128.0f}, {0.0f, 32768, 0.0f}, {126.999f, 65279, 126.99609375f},
      {127.5f, 65280, 127.0f}, {-0.5f, 32640, -0.5f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.component);
    EXPECT_EQ(QxFeatureCacheQuantise(c.component), c.stored);
    EXPECT_EQ(QxFeatureCacheValue(c.stored), c.back);
  }
  EXPECT_EQ(QxFeatureCacheQuantise(nan), 65280) << "a positive NaN is not below 127";
  EXPECT_EQ(QxFeatureCacheQuantise(-nan), 0) << "a negative NaN counts as below -128";
  // Infinity is clamped like any other value below the range.
  EXPECT_EQ(QxFeatureCacheQuantise(-std::numeric_limits<float>::infinity()), 0);
}

TEST_F(FeatureCacheTest, CurrentFormLayoutCountAndRoundTrip) {
  const CQxFileName file = WriteCache("a.cas", 100);
  const std::string bytes = ReadFile(file.GetOSString());
  const std::string descriptor = DescriptorBytes(ScaledSpectral());
  // 8 bytes of header, the descriptor, then 100 vectors of 32 components with 2 bytes each, which
  // makes 6400. No count is stored; the reader has to work it out from the size.
  ASSERT_EQ(bytes.size(), 8 + descriptor.size() + 6400);
  // The magic number and version 1, each 32 bits with the lowest byte first. The length 8 must be
  // given, as the string would otherwise end at the first zero byte.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x2C\x3B\x75\xAD\x01\x00\x00\x00", 8));
  EXPECT_EQ(bytes.substr(8, descriptor.size()), descriptor);

  CQxFeatureCacheFileIn in(file);
  EXPECT_EQ(in.GetFeatureCount(), 100u);
  EXPECT_EQ(in.IsOldForm(), 0u);
  EXPECT_TRUE(in.GetFrontEndDescriptor() == ScaledSpectral());
  // Starts out empty; the reader brings it to 32 components.
  CQxVectorTpl<float> v;
  for (unsigned long t = 0; t < 100; ++t) {
    ASSERT_EQ(in.GetNextFeature(&v), 1u) << t;
    ASSERT_EQ(v.Length(), 32u);
    EXPECT_FLOAT_EQ(v[5], t + 1.25f - 8) << t;
  }
  // A marker no vector in this file contains, to show whether the failed read writes to the
  // vector.
  v[0] = 99;
  EXPECT_EQ(in.GetNextFeature(&v), 0u) << "end of file";
  EXPECT_EQ(v[0], 99.0f) << "an unread vector is left alone";
  in.Reset();
  ASSERT_EQ(in.GetNextFeature(&v), 1u);
  EXPECT_FLOAT_EQ(v[0], -8.0f) << "Reset goes back to the first vector";
}

TEST_F(FeatureCacheTest, OldFormIsReadWithItsStoredIdAndCount) {
  std::ostringstream old;
  QxWriteU32(old, QX_FEATURE_SPECTRAL);
  QxWriteU32(old, 2);
  // The old form has one byte per component, and its value is the byte less 128. The bytes run
  // from 128 to 191, so the first component reads as 0 and the last of the second vector as 63.
  for (int b = 0; b < 64; ++b) old.put(static_cast<char>(128 + b));
  ASSERT_EQ(old.str().size(), 8u + 64u);
  ASSERT_NE(QxWriteFileAtomically(Path("old.cas"), old.str()), 0u);
  CQxFeatureCacheFileIn in{CQxFileName(Path("old.cas"))};
  EXPECT_EQ(in.IsOldForm(), 1u);
  EXPECT_EQ(in.GetFeatureCount(), 2u);
  const CQxFrontEndDescriptor& front_end = in.GetFrontEndDescriptor();
  // The old header names only one feature; the reader adds a second descriptor, for 32 components,
  // behind it.
  ASSERT_EQ(front_end.Length(), 2u);
  EXPECT_EQ(front_end.Get(0).GetID(), static_cast<unsigned long>(QX_FEATURE_SPECTRAL));
  EXPECT_TRUE(front_end.Get(1) == CQxLtsFeatureDsc(CQxVectorTpl<float>(), 32));
  CQxVectorTpl<float> v;
  ASSERT_EQ(in.GetNextFeature(&v), 1u);
  EXPECT_EQ(v[0], 0.0f);
  ASSERT_EQ(in.GetNextFeature(&v), 1u);
  EXPECT_EQ(v[31], 63.0f);
  EXPECT_EQ(in.GetNextFeature(&v), 0u);
}

// Too many bytes for the count are accepted and ignored, whereas a count too large for the bytes
// makes the reader refuse the file.
TEST_F(FeatureCacheTest, OldFormDeliversNoVectorBeyondItsCount) {
  std::ostringstream old;
  QxWriteU32(old, QX_FEATURE_SPECTRAL);
  QxWriteU32(old, 1);
  old << std::string(64, '\x80');  // two vectors' bytes behind a count of one
  ASSERT_NE(QxWriteFileAtomically(Path("short.cas"), old.str()), 0u);
  CQxFeatureCacheFileIn in{CQxFileName(Path("short.cas"))};
  ASSERT_EQ(in.GetFeatureCount(), 1u);
  CQxVectorTpl<float> v;
  // The second pass shows that Reset also starts the counting of delivered vectors again.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(in.GetNextFeature(&v), 1u);
    EXPECT_EQ(in.GetNextFeature(&v), 0u) << "the count ends the vectors";
    in.Reset();
  }
}

TEST_F(FeatureCacheTest, ReaderRefusesWhatItCannotTrust) {
  const std::string good = ReadFile(WriteCache("good.cas", 3).GetOSString());
  std::ostringstream old_overcount;
  QxWriteU32(old_overcount, QX_FEATURE_SPECTRAL);
  // A million vectors would take 32 million bytes, and only 64 follow.
  QxWriteU32(old_overcount, 1000000);
  old_overcount << std::string(64, '\x80');
  std::ostringstream version2, magic_version0, short_descriptor;
  QxWriteU32(version2, kQxFeatureCacheMagic);
  QxWriteU32(version2, 2);
  QxWriteU32(magic_version0, kQxFeatureCacheMagic);
  QxWriteU32(magic_version0, 0);
  magic_version0 << std::string(72, '\x80');
  // The 8 bytes of header and the first 2 of the descriptor.
  short_descriptor << good.substr(0, 10);
  std::ostringstream old_unknown_id;
  QxWriteU32(old_unknown_id, 0xFF000001);
  // A count of zero agrees with the missing vectors, so only the ID can be the reason for
  // refusing.
  QxWriteU32(old_unknown_id, 0);
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"unknown version", version2.str()},
      {"magic with the old form's version", magic_version0.str()},
      {"old form counting more vectors than it holds", old_overcount.str()},
      {"cut inside the descriptor", short_descriptor.str()},
      {"old form naming no plain feature", old_unknown_id.str()},
      {"empty", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(QxWriteFileAtomically(Path("bad.cas"), c.bytes), 0u);
    // Both ways of opening are tried on the same bytes: Open returns 0 and leaves a count of zero,
    // while the constructor, which has no result to return, throws an exception that carries the
    // file's name.
    CQxFeatureCacheFileIn in;
    EXPECT_EQ(in.Open(CQxFileName(Path("bad.cas"))), 0u);
    EXPECT_EQ(in.GetFeatureCount(), 0u);
    try {
      CQxFeatureCacheFileIn refused{CQxFileName(Path("bad.cas"))};
      // Reached only if the constructor did not throw.
      ADD_FAILURE() << "opened";
    } catch (const CQxSeriousException& e) {
      EXPECT_EQ(e.GetErrorCode(), 0u);
      EXPECT_EQ(e.GetAdditionalInfo(), CQxString(Path("bad.cas")));
    }
  }
  CQxFeatureCacheFileIn missing;
  EXPECT_EQ(missing.Open(CQxFileName(Path("missing.cas"))), 0u);
}

TEST_F(FeatureCacheTest, ShortFileEndsReadingAtItsLastWholeVector) {
  const CQxFileName file = WriteCache("cut.cas", 4);
  std::string bytes = ReadFile(file.GetOSString());
  // Four vectors take 256 bytes; 246 are left, which hold three whole vectors and 54 bytes of the
  // fourth. A cut among the vectors only lowers the count, while one inside the descriptor makes
  // the file unreadable.
  bytes.resize(bytes.size() - 10);
  ASSERT_NE(QxWriteFileAtomically(file.GetOSString(), bytes), 0u);
  CQxFeatureCacheFileIn in(file);
  EXPECT_EQ(in.GetFeatureCount(), 3u);
  CQxVectorTpl<float> v;
  int read = 0;
  while (in.GetNextFeature(&v)) ++read;
  EXPECT_EQ(read, 3);
}

// Here too Open answers with 0 where the constructor throws.
TEST_F(FeatureCacheTest, WriterRefusesAnEmptyFrontEnd) {
  CQxFeatureCacheFileOut out;
  EXPECT_EQ(out.Open(CQxFileName(Path("x.cas")), CQxFrontEndDescriptor()), 0u);
  EXPECT_THROW(CQxFeatureCacheFileOut(CQxFileName(Path("y.cas")), CQxFrontEndDescriptor()), CQxSeriousException);
}

}  // namespace
