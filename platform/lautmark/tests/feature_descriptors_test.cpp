// Feature and front-end descriptors: dimensions, comparison, copies and the stream form.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/basalk/stream_io.h"
#include "platform/lautmark.h"

namespace {

CQxVectorTpl<float> Vector(std::initializer_list<float> values) {
  CQxVectorTpl<float> v(static_cast<unsigned long>(values.size()));
  unsigned long i = 0;
  for (float x : values) v[i++] = x;
  return v;
}

// Fills the matrix with steps of 0.25 from seed. These values are exact in a float, so matrices
// built from the same seed compare equal and different seeds change every component.
CQxMatrix<float> Lda(unsigned long rows, unsigned long columns, float seed) {
  CQxMatrix<float> m(rows, columns);
  for (unsigned long i = 0; i < rows * columns; ++i) m.GetComponentPtr()[i] = seed + 0.25f * i;
  return m;
}

// Every kind once: the chain spectral -> LTS -> LDA -> scaling.
CQxFrontEndDescriptor FullFrontEnd() {
  CQxFrontEndDescriptor f;
  f.Append(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL));
  f.Append(CQxLtsFeatureDsc(CQxVectorTpl<float>(), 32));
  // The dimension of an LDA descriptor is its number of columns, here 24, which is why the scaling
  // vector that follows has 24 entries.
  f.Append(CQxLdaFeatureDsc(Lda(96, 24, -3)));
  f.Append(CQxScalingFeatureDsc(CQxVectorTpl<float>(24)));
  return f;
}

// A bare descriptor gets its dimension from its id alone, and an id without a known dimension,
// such as 2 or 77, gives 0. The parameterised kinds take theirs from the matrix, the vector or the
// constructor argument.
TEST(FeatureDescriptor, DimensionFollowsIdOrParameters) {
  constexpr struct { unsigned long id; unsigned long dimension; } kBareIds[] = {
      {QX_FEATURE_CEPSTRAL, 32}, {QX_FEATURE_SPECTRAL, 31}, {2, 0}, {QX_FEATURE_SCALED_SPECTRAL, 32}, {77, 0}};
  for (const auto& c : kBareIds) {
    SCOPED_TRACE(c.id);
    CQxFeatureDescriptor d(c.id);
    EXPECT_EQ(d.GetID(), c.id);
    EXPECT_EQ(d.GetDimension(), c.dimension);
  }
  EXPECT_EQ(CQxLdaFeatureDsc(Lda(93, 20, 0)).GetDimension(), 20u);
  EXPECT_EQ(CQxScalingFeatureDsc(Vector({1, 2, 3})).GetDimension(), 3u);
  // Only 63 and 32 are kept as asked; other values, such as 40 and 0 here, are stored as 32.
  constexpr struct { unsigned long asked, stored; } kLts[] = {{63, 63}, {32, 32}, {40, 32}, {0, 32}};
  for (const auto& c : kLts) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(CQxLtsFeatureDsc(CQxVectorTpl<float>(), c.asked).GetDimension(), c.stored);
  }
}

// Each unequal pair differs in one respect: the id, one seed, one vector component or the
// dimension. The last pair shows that the class counts as well as the id.
TEST(FeatureDescriptor, EqualityComparesClassIdAndParameters) {
  EXPECT_EQ(CQxFeatureDescriptor(1), CQxFeatureDescriptor(1));
  EXPECT_NE(CQxFeatureDescriptor(1), CQxFeatureDescriptor(3));
  EXPECT_EQ(CQxLdaFeatureDsc(Lda(6, 2, 1)), CQxLdaFeatureDsc(Lda(6, 2, 1)));
  EXPECT_NE(CQxLdaFeatureDsc(Lda(6, 2, 1)), CQxLdaFeatureDsc(Lda(6, 2, 1.5f)));
  EXPECT_NE(CQxScalingFeatureDsc(Vector({1, 2})), CQxScalingFeatureDsc(Vector({1, 3})));
  EXPECT_NE(CQxLtsFeatureDsc(Vector({}), 63), CQxLtsFeatureDsc(Vector({}), 32));
  // A bare descriptor with an id of a parameterised kind is not that kind.
  EXPECT_NE(CQxFeatureDescriptor(QX_FEATURE_SCALING), CQxScalingFeatureDsc(CQxVectorTpl<float>()));
}

TEST(FrontEndDescriptor, ListOperationsAndDimension) {
  CQxFrontEndDescriptor f = FullFrontEnd();
  EXPECT_EQ(f.Length(), 4u);
  EXPECT_EQ(f.GetDimension(), 24u);
  EXPECT_TRUE(f.HasDescriptor(QX_FEATURE_LDA));
  EXPECT_FALSE(f.HasDescriptor(QX_FEATURE_CEPSTRAL));
  CQxFrontEndDescriptor copy = f;
  f.RemoveLast();
  f.RemoveLast();
  // The dimension of a front end is that of its last descriptor. With scaling and LDA removed, the
  // LTS descriptor is last and gives 32.
  EXPECT_EQ(f.GetDimension(), 32u);
  EXPECT_NE(f, copy);
  EXPECT_EQ(copy.Length(), 4u);  // the copy owns its own descriptors
  EXPECT_EQ(copy.Get(2).GetObjectType(), "CQxLdaFeatureDsc");
  f.Empty();
  // Removing from an empty front end is allowed and does nothing; the dimension is then 0 and the
  // id QX_FEATURE_NONE.
  f.RemoveLast();
  EXPECT_EQ(f.GetDimension(), 0u);
  EXPECT_EQ(f.GetID(), QX_FEATURE_NONE);
}

TEST(FrontEndDescriptor, IsTheDescriptorOfWhatTheChainDelivers) {
  CQxFrontEndDescriptor f;
  f.Append(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL));
  // Seen through the base class, the front end reports the id and dimension of its last
  // descriptor. It still differs from a bare descriptor with the same id and dimension, because
  // equality also compares the class.
  const CQxFeatureDescriptor& as_feature = f;
  EXPECT_EQ(as_feature.GetID(), QX_FEATURE_SPECTRAL);
  EXPECT_EQ(as_feature.GetDimension(), 31u);
  EXPECT_NE(as_feature, CQxFeatureDescriptor(QX_FEATURE_SPECTRAL));
  // Appending a front end appends its descriptors, also to itself.
  f.Append(f);
  // Appending to itself must take only the descriptors present at the start of the call, so one
  // becomes two.
  EXPECT_EQ(f.Length(), 2u);
  EXPECT_EQ(f.Get(1), CQxFeatureDescriptor(QX_FEATURE_SPECTRAL));
}

TEST(FrontEndDescriptorStream, RoundTripOfEveryKind) {
  CQxFrontEndDescriptor f = FullFrontEnd();
  // FullFrontEnd has an LTS descriptor with an empty vector only; this one adds the case with
  // parameters and the other dimension, 63.
  f.Append(CQxLtsFeatureDsc(Vector({0.5f, -1}), 63));
  std::stringstream s;
  // The empty front end follows directly in the same stream. It is read into a filled object,
  // which must lose its old descriptors, and the end of stream after it shows that both reads took
  // exactly their own bytes.
  s << f << CQxFrontEndDescriptor();
  CQxFrontEndDescriptor back, empty = FullFrontEnd();
  s >> back >> empty;
  ASSERT_TRUE(s);
  EXPECT_EQ(back, f);
  EXPECT_EQ(empty.Length(), 0u);
  EXPECT_EQ(s.peek(), EOF);
}

TEST(FrontEndDescriptorStream, SpectralDescriptorByteImage) {
  CQxFrontEndDescriptor f;
  f.Append(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL));
  std::ostringstream out;
  out << f;
  // Three little-endian words: the count 1, the id 1 and the dimension 31 (0x1F). The explicit
  // length 12 is needed because the literal contains zero bytes.
  EXPECT_EQ(out.str(), std::string("\x01\0\0\0\x01\0\0\0\x1F\0\0\0", 12));
}

// Writes one descriptor header (id, dimension) and an optional 1 x n vector.
std::string Descriptor(uint32_t id, uint32_t dimension, int vector_length = -1) {
  std::ostringstream out;
  QxWriteU32(out, id);
  QxWriteU32(out, dimension);
  // A length of 0 still writes a vector, an empty one; only a negative length leaves it out.
  if (vector_length >= 0) out << CQxVectorTpl<float>(static_cast<unsigned long>(vector_length));
  return out.str();
}

TEST(FrontEndDescriptorStream, BadInputFailsAndLeavesDescriptorUnchanged) {
  // Each body breaks one rule of an otherwise plausible descriptor. The LDA case announces a
  // matrix with the words 3 and 2 but brings none of its components.
  const struct { const char* name; std::string body; } kCases[] = {
      {"unknown id 2", Descriptor(2, 0)},
      {"spectral with wrong dimension", Descriptor(QX_FEATURE_SPECTRAL, 32)},
      {"scaling dimension differs from its vector", Descriptor(QX_FEATURE_SCALING, 5, 4)},
      {"LTS dimension neither 63 nor 32", Descriptor(QX_FEATURE_LTS_SPECTRAL, 40, 0)},
      {"LDA matrix cut short", Descriptor(QX_FEATURE_LDA, 2) + std::string("\x03\0\0\0\x02\0\0\0", 8)},
      {"header cut short", std::string("\x01\0\0", 3)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    // The count 1 in front makes each body the only descriptor of the front end.
    QxWriteU32(out, 1);
    std::istringstream in(out.str() + c.body);
    CQxFrontEndDescriptor d = FullFrontEnd();
    in >> d;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(d, FullFrontEnd());
  }
  // The count promises 0xFFFFFFFF descriptors and the stream holds one valid one, so the read has
  // to fail even though its start is good.
  std::istringstream huge(std::string("\xFF\xFF\xFF\xFF", 4) + Descriptor(QX_FEATURE_SPECTRAL, 31));
  CQxFrontEndDescriptor d = FullFrontEnd();
  huge >> d;
  EXPECT_TRUE(huge.fail());
  EXPECT_EQ(d, FullFrontEnd());
}

}  // namespace
