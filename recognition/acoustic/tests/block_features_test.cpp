// A block's features: the cache built from sound or a feature file, reused, derived and rebuilt; the
// scaling step applied while reading; packing; the path and segment sequence the block keeps.
#include <gtest/gtest.h>

#include "recognition/acoustic/testing/alignment_fixture.h"

namespace {

// Follows a block's features from sound or a feature file through the cache file to the packed
// vectors, and the path that is aligned to them. The tests ask for one front end after another and
// look at the file on disk after each request, because it shows whether the cache was reused,
// derived from or rebuilt. The helpers build front ends on top of each other: spectral, then
// long-term, then either one with scaling. What can be derived depends on that order.
class BlockFeaturesTest : public AlignmentTest {
 protected:
  static CQxFrontEndDescriptor Spectral() {
    CQxFrontEndDescriptor front_end;
    front_end.Append(CQxFeatureDescriptor(QX_FEATURE_SPECTRAL));
    return front_end;
  }
  static CQxFrontEndDescriptor LongTerm() {
    CQxFrontEndDescriptor front_end = Spectral();
    // Appended to the spectral step, so a spectral cache holds what this front end needs, while a
    // long-term cache cannot give the spectral features back.
    front_end.Append(CQxLtsFeatureDsc(CQxVectorTpl<float>(), 32));
    return front_end;
  }
  static CQxFrontEndDescriptor Scaled(CQxFrontEndDescriptor front_end) {
    // The factor vector must match the width of the front end before the scaling step, so it is
    // sized ahead of the append. The argument is a copy; the caller's front end stays unscaled.
    CQxVectorTpl<float> factors(front_end.GetDimension());
    for (unsigned long k = 0; k < factors.Length(); ++k) factors[k] = 2.0f;
    front_end.Append(CQxScalingFeatureDsc(factors));
    return front_end;
  }
  CQxFrontEndDescriptor CachedFrontEnd(const CQxBlockBase& block) {
    CQxFileName cache;
    block.GetCacheFileName(&cache);
    // Reads the description out of the file itself, so the tests compare what is on disk and not
    // what the block remembers.
    return CQxFeatureCacheFileIn(cache).GetFrontEndDescriptor();
  }
};

TEST_F(BlockFeaturesTest, SoundBecomesACacheThatLaterFrontEndsReuse) {
  std::unique_ptr<CQxAcBlock> block(NewBlock("F", "Anna", "English"));
  EXPECT_EQ(block->GetFeatureCount(), 0u);
  CQxFeatureSource* source = block->GetFeatureSource(Scaled(LongTerm()));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(block->HasCache(), 1u);
  EXPECT_TRUE(CachedFrontEnd(*block) == LongTerm()) << "the scaling step is not cached";
  EXPECT_EQ(block->GetFeatureSource(Scaled(LongTerm())), source) << "the same front end, the same source";
  EXPECT_GT(block->GetFeatureCount(), 0u);
  CQxVectorTpl<float> scaled, plain;
  // This takes the first vector from the source, so the block has to be rewound before the
  // unscaled one is read for comparison.
  ASSERT_EQ(source->GetNextFeature(&scaled), 1u);

  // Comparing the whole file shows that dropping the scaling step did not cause a rewrite.
  const std::string cache_bytes = ReadFile(Path("F.cas"));
  block->GetFeatureSource(LongTerm());
  EXPECT_EQ(ReadFile(Path("F.cas")), cache_bytes) << "the cache serves the front end without scaling unchanged";
  block->RewindFeatures();
  CQxFeatureSource* unscaled = block->GetFeatureSource(LongTerm());
  ASSERT_EQ(unscaled->GetNextFeature(&plain), 1u);
  EXPECT_FLOAT_EQ(scaled[3], 2 * plain[3]);
  CQxPackedFeature packed;
  EXPECT_EQ(block->GetNextFeature(&packed), 1u) << "32-wide features pack";

  block->GetFeatureSource(Spectral());
  EXPECT_TRUE(CachedFrontEnd(*block) == Spectral()) << "rebuilt for a front end the cache cannot give";
  EXPECT_EQ(block->GetNextFeature(&packed), 0u) << "31-wide features do not pack";
  // The cache now holds spectral features, and the long-term step can be computed from them.
  block->GetFeatureSource(LongTerm());
  EXPECT_TRUE(CachedFrontEnd(*block) == LongTerm()) << "derived from the spectral cache";
  EXPECT_FALSE(OnDisk(Path("F.tmp")));
  block->DeleteAllFiles();
  EXPECT_FALSE(OnDisk(Path("F.cas")));
  EXPECT_TRUE(OnDisk(m_sound));
}

TEST_F(BlockFeaturesTest, OwnSoundCopyIsGoneOnceCachedSoOnlyDerivableFrontEndsRemain) {
  // The last argument asks for an own copy of the sound, G.wav, which is removed as soon as the
  // cache exists.
  CQxAcBlock block(CQxFileName(Path("G")), CQxFileName(m_sound), CQxSoundFileInfo(), "Anna", Selection("English"),
                   nullptr, 1);
  ASSERT_TRUE(OnDisk(Path("G.wav")));
  block.GetFeatureSource(Spectral());
  EXPECT_FALSE(OnDisk(Path("G.wav")));
  block.GetFeatureSource(LongTerm());
  EXPECT_TRUE(CachedFrontEnd(block) == LongTerm());
  CQxFrontEndDescriptor cepstral;
  cepstral.Append(CQxFeatureDescriptor(QX_FEATURE_CEPSTRAL));
  try {
    // Cepstral features can be derived neither from the long-term cache nor from the deleted copy,
    // so the request must throw.
    block.GetFeatureSource(cepstral);
    ADD_FAILURE() << "built";
  } catch (const CQxSeriousException& e) {
    EXPECT_EQ(e.GetFunctionName(), CQxString("CreateCacheFile"));
    EXPECT_EQ(e.GetAdditionalInfo(), CQxString("Missing sound file ") + Path("G.wav"));
  }
  EXPECT_TRUE(OnDisk(Path("G.cas"))) << "a failed rebuild keeps the cache";
}

TEST_F(BlockFeaturesTest, FeatureFileSourcesAreCachedOrCopiedAndPackRoundedHalfUp) {
  const struct {
    float component;
    unsigned char packed;
  } kPacking[] = {
      {-200.0f, 0}, {-128.0f, 0}, {-0.5f, 128}, {0.0f, 128}, {126.25f, 254}, {126.5f, 255}, {127.5f, 255},
  };
  Frames frames;
  for (const auto& c : kPacking) frames.push_back({c.component});
  const CQxFileName features = WriteFeatures("source.fea", frames);
  CQxSoundFileInfo info;
  info.SetType(QX_SOUNDFILE_FEATURE_CACHE);
  for (unsigned long copy : {0ul, 1ul}) {
    SCOPED_TRACE(copy);
    CQxAcBlock block(CQxFileName(Path(copy ? "copied" : "linked")), features, info, "Anna", Selection("English"),
                     nullptr, copy);
    EXPECT_EQ(block.TimeLength(), 10u * std::size(kPacking)) << "10 ms per vector";
    // A copied feature file serves as the cache from the start; with a linked one there is no
    // cache yet at this point.
    EXPECT_EQ(block.HasCache(), copy);
    block.GetFeatureSource(FrontEnd());
    ASSERT_EQ(block.GetFeatureCount(), std::size(kPacking));
    for (const auto& c : kPacking) {
      SCOPED_TRACE(c.component);
      CQxPackedFeature packed;
      ASSERT_EQ(block.GetNextFeature(&packed), 1u);
      EXPECT_EQ(packed[0], c.packed);
    }
    // One read past the last vector reports 0, which ends a reading loop.
    CQxPackedFeature end;
    EXPECT_EQ(block.GetNextFeature(&end), 0u);
    block.DeleteAllFiles();
    EXPECT_TRUE(OnDisk(features)) << "the source file is never deleted";
  }
}

TEST_F(BlockFeaturesTest, PathIsCreatedLoadedAndWrittenBackWhenFreed) {
  auto block = FeatureBlock("P", Frames(6, {0.0f}), {0, 1});
  EXPECT_EQ(block->SavePathFile(), 0u) << "no path loaded";
  CQxPath* path = block->GetPathPtr(&m_inventory);
  ASSERT_EQ(path->Length(), 6u);
  // The file takes 4 bytes plus 12 per frame, 76 for these 6 frames.
  EXPECT_EQ(ReadFile(Path("P.pth")).size(), 4u + 12u * 6) << "a new path is saved at once";
  EXPECT_EQ(block->GetPathPtr(&m_inventory), path);
  (*path)[2].SetSeg(m_inventory.GetSymbolPtr(1), 2);
  // The segment number was changed in memory only. Freeing the block's objects is what brings it
  // to disk, as the separate load below shows.
  block->FreeObjects();
  CQxPath back;
  ASSERT_EQ(back.Load(CQxFileName(Path("P.pth")), &m_inventory), 1u);
  EXPECT_EQ(back[2].GetSegNr(), 2u);

  // The path was freed just before, so the next request has to go to this file and finds it
  // unreadable.
  ASSERT_NE(QxWriteFileAtomically(Path("P.pth"), "bad"), 0u);
  block->GetFeatureSource(FrontEnd());
  EXPECT_EQ(block->GetPathPtr(&m_inventory)->Length(), 6u) << "an unreadable path file is replaced";

  const CQxSegmentSeq* seq = block->GetSegmentSequence(m_inventory);
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->Length(), 7u);
  // The second request returns the same object; the sequence is not built again.
  EXPECT_EQ(block->GetSegmentSequence(m_inventory), seq);
  // From here on the block has no segment sequence, and the path it still holds belongs to the
  // earlier state.
  block->EnableRecognition();
  EXPECT_EQ(block->GetSegmentSequence(m_inventory), nullptr);
  block->FreeObjects();
  EXPECT_FALSE(OnDisk(Path("P.pth"))) << "a block ready for recognition does not write its old path back";
}

}  // namespace
