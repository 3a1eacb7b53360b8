// A user that "SRV_ACAD" can enroll: the store holds an inventory of silence, "a" and "b", references
// with one prototype per segment that have been hit before (so the enrollment keeps its MAP step), a
// training parameter set with the regression classes of the three phonemes, and the data holds
// sentences of a new speaker as feature-file blocks whose every value is scaled and shifted.
#ifndef RECOGNITION_ACOUSTIC_SERVER_TESTS_TRAINABLE_USER_FIXTURE_H
#define RECOGNITION_ACOUSTIC_SERVER_TESTS_TRAINABLE_USER_FIXTURE_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "recognition/acoustic/feature_cache_file.h"
#include "recognition/acoustic/linear_start.h"
#include "recognition/acoustic-server/tests/ac_ad_fixture.h"
#include "recognition/acoustic/testing/synthetic_training_fixture.h"
#include "recognition/acoustic/train_param_set.h"
#include "recognition/store/stored_acoustics.h"
#include "recognition/store/stored_language_data.h"

class TrainableUserTest : public AcAdServerTest {
 protected:
  // The value of every component of each segment's prototype, and how the new speaker says it.
  static inline const std::map<unsigned long, int> kValue = {{0, -80}, {3, -40}, {4, 0}, {5, 40},
                                                             {6, 80},  {7, 20},  {8, -20}};
  static constexpr double kScale = 0.9, kShift = 8;

  static CQxFrontEndDescriptor FrontEnd() {
    CQxFrontEndDescriptor front_end;
    front_end.Append(CQxFeatureDescriptor(QX_FEATURE_SCALED_SPECTRAL));
    return front_end;
  }
  // The component value of segment's prototype in the stored references.
  double StoredValue(unsigned long segment) {
    CQxAcousticalReferences references(0);
    if (!m_manager->Acoustics().LoadLockAcousticalReferences(references, "Anna", "English")) return -1000;
    const double value = references.GetSegmentPtr(segment)->GetFpProtos()[0] / 256.0 - 128;
    m_manager->Acoustics().UnLockAcousticalReferences("Anna", "English");
    return value;
  }

  // Stores inventory, references (for front_end's features; every prototype the feature bytes
  // `like` when given) and parameters, both as change leaves them.
  using Change = std::function<void(CQxAcousticalReferences&, CQxAcTrainParamSet&)>;
  void StoreTrainableUser(const CQxFrontEndDescriptor& front_end = FrontEnd(), const uint8_t* like = nullptr,
                          const Change& change = nullptr) {
    static const char* const kNames[] = {"si", "a", "b"};
    const CQxPhonemeInventory phonemes(kNames, 3);
    m_inventory = CQxRecSymInventory(&phonemes);
    CQxAcousticalReferences references(m_inventory.GetNumOfSegments());
    references.GetFrontEndDescriptor() = front_end;
    for (const auto& [id, value] : kValue) {
      CQxRcgSegment* segment = references.GetSegmentPtr(id);
      segment->SetNumberProtos(1);
      for (unsigned k = 0; k < 32; ++k)
        segment->GetFpProtos()[k] = static_cast<uint16_t>(like ? like[k] * 256 : (value + 128) * 256);
      segment->SetHitCount(0, 10);
    }
    const CQxAcTrainMllrParam mllr(CQxAcousticalAcTimeAlignParameters(), RegressionClassTree(), 100, 1, 1.0, 1);
    CQxAcTrainParamSet parameters(QxLinearStartParameters(), mllr, 600000, 3600000, 3600000);
    if (change) change(references, parameters);
    ASSERT_NE(m_manager->LanguageData().CreateRecSymInventory(m_inventory, "English"), 0u);
    ASSERT_NE(m_manager->Acoustics().CreateAcousticalReferences(references, "Anna", "English"), 0u);
    ASSERT_NE(m_manager->Acoustics().CreateAcousticalTrainParameterSet(parameters, "English"), 0u);
  }
  // Adds the new speaker's sentences to Anna's data as blocks ready for training.
  void AddSpeakerBlocks() {
    static const std::vector<std::vector<unsigned long>> kSentences = {
        {0, 1, 2, 0}, {0, 2, 1, 0}, {0, 1, 0, 2, 0}, {0, 2, 0, 1, 0}, {0, 1, 2, 1, 0}, {0, 2, 1, 2, 0}};
    CQxWrappedAcDataManager* wrapped = m_server->Manager().GetWrappedDataManager();
    ASSERT_NE(wrapped->Lock(), 0u);
    uint32_t seed = 1;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    for (unsigned long b = 0; b < 2 * kSentences.size(); ++b) {
      const std::vector<unsigned long>& sentence = kSentences[b % kSentences.size()];
      const CQxFileName file(Path(("speaker" + std::to_string(b) + ".fea").c_str()));
      {
        CQxFeatureCacheFileOut out(file, FrontEnd());
        CQxVectorTpl<float> frame(32);
        for (unsigned long symbol : sentence) {
          const CQxRecognitionSymbol& s = m_inventory.GetSymbol(symbol);
          for (unsigned long j = 0; j < s.GetSegCount(); ++j) {
            const unsigned long frames = (symbol == 0 ? 8 : 4) + next() % 7;
            for (unsigned long f = 0; f < frames; ++f) {
              for (unsigned k = 0; k < 32; ++k)
                frame[k] = static_cast<float>(std::lround(kScale * kValue.at(s.GetSegID(j, 0)) + kShift) +
                                              static_cast<int>(next() % 7) - 3);
              ASSERT_EQ(out.PutFeature(frame), 1u);
            }
          }
        }
      }
      CQxSoundFileInfo info;
      info.SetType(QX_SOUNDFILE_FEATURE_CACHE);
      CQxSymSequence sequence;
      for (unsigned long n : sentence) sequence.Insert(n, -1);
      CQxSymSequenceList symbols;
      symbols.Insert(sequence, -1);
      ASSERT_NE(wrapped->AcDataManager()->AddBlock(file, info, "Anna",
                                                   CQxContextSelection("Sel", "Lex", "Lm", "Ctx", "English", "Topic"),
                                                   &symbols, 1, 0),
                nullptr);
    }
    wrapped->Unlock();
  }
  // The ids of the replies that came while waiting for the trainings to end.
  std::vector<QXACAD_REPLY> WaitForTrainingEnd() {
    EXPECT_NE(m_server->Manager().WaitForTrainings(60000), 0u);
    std::vector<QXACAD_REPLY> ids;
    for (const CQxMessage& reply : m_server->Replies()) ids.push_back(ReplyId(reply));
    return ids;
  }

  CQxRecSymInventory m_inventory;
};

#endif  // RECOGNITION_ACOUSTIC_SERVER_TESTS_TRAINABLE_USER_FIXTURE_H
