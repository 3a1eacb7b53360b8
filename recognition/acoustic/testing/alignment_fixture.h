// Blocks whose features the test chooses: a small inventory (silence, "a", "b"), references with one
// prototype per segment, and blocks made from feature files of given values, ready to align.
#ifndef RECOGNITION_ACOUSTIC_TESTING_ALIGNMENT_FIXTURE_H
#define RECOGNITION_ACOUSTIC_TESTING_ALIGNMENT_FIXTURE_H

#include <memory>
#include <vector>

#include "recognition/acoustic/ac_block.h"
#include "recognition/acoustic/feature_cache_file.h"
#include "recognition/acoustic/testing/acoustic_fixture.h"

using Frames = std::vector<std::vector<float>>;

class AlignmentTest : public AcousticFolderTest {
 protected:
  // The references' segments: silence (id 0), then "a" (3, 4, 5) and "b" (6, 7, 8).
  static constexpr unsigned long kSegments[] = {0, 3, 4, 5, 6, 7, 8};

  AlignmentTest() {
    const char* names[] = {"si", "a", "b"};
    CQxPhonemeInventory phonemes(names, 3);
    m_inventory = CQxRecSymInventory(&phonemes);
    m_references.SetNumOfSegments(m_inventory.GetNumOfSegments());
    for (unsigned long s = 0; s < m_references.GetNumOfSegments(); ++s) SetPrototype(s, 0, 0.0f, 0);
  }
  void SetUp() override {
    AcousticFolderTest::SetUp();
    ASSERT_EQ(m_inventory.AttachSegments(m_references), 1u);
  }

  // Prototype proto of segment: every component the value (a multiple of 2 for an exact halved byte).
  void SetPrototype(unsigned long segment, unsigned long proto, float value, uint32_t weight) {
    CQxRcgSegment* s = m_references.GetSegmentPtr(segment);
    if (s->GetNumberProtos() <= proto) s->SetNumberProtos(proto + 1);
    for (unsigned k = 0; k < 32; ++k) s->GetFpProtos()[proto * 32 + k] = static_cast<uint16_t>((value + 128) * 256);
    s->GetWeights()[proto] = weight;
  }
  static CQxFrontEndDescriptor FrontEnd() {
    CQxFrontEndDescriptor front_end;
    front_end.Append(CQxFeatureDescriptor(QX_FEATURE_SCALED_SPECTRAL));
    return front_end;
  }
  // A feature file of the frames (each a vector of 32 values), written under name.
  CQxFileName WriteFeatures(const char* name, const Frames& frames) {
    CQxFileName file(Path(name));
    CQxFeatureCacheFileOut out(file, FrontEnd());
    CQxVectorTpl<float> v(32);
    for (const auto& frame : frames) {
      for (unsigned k = 0; k < 32; ++k) v[k] = frame[k % frame.size()];
      EXPECT_EQ(out.PutFeature(v), 1u);
    }
    return file;
  }
  // A block from a feature file of the frames, saying symbols, with its feature source set up.
  std::unique_ptr<CQxAcBlock> FeatureBlock(const char* base, const Frames& frames,
                                           std::initializer_list<unsigned long> symbols) {
    const CQxFileName features = WriteFeatures((std::string(base) + ".fea").c_str(), frames);
    CQxSoundFileInfo info;
    info.SetType(QX_SOUNDFILE_FEATURE_CACHE);
    const CQxSymSequenceList list = Symbols(symbols);
    auto block =
        std::make_unique<CQxAcBlock>(CQxFileName(Path(base)), features, info, "Anna", Selection("English"), &list, 0);
    block->GetFeatureSource(FrontEnd());
    return block;
  }

  CQxRecSymInventory m_inventory;
  CQxAcousticalReferences m_references;
};

#endif  // RECOGNITION_ACOUSTIC_TESTING_ALIGNMENT_FIXTURE_H
