/*
 * Aligns a block to the references, then walks its path and its features in step, so that each
 * frame moves the prototype it was assigned to. The segments are in distance form only while the
 * alignment runs: Adapt undoes the conversion before UpdatePrototype writes to the means. Every
 * CQxException ends in one handler, which undoes the conversion too, frees the block's objects and
 * sets the last error.
 */
#include "recognition/acoustic/ac_adaptor_map.h"

#include <algorithm>

namespace {
// The back array of an adaptation: chunks of 10000 nodes, score arrays of 1500 states.
constexpr uint32_t kAcAdaptorMapBackChunk = 10000;
constexpr uint32_t kAcAdaptorMapBackScores = 1500;
// The least hit count a silence prototype is weighed with.
constexpr uint32_t kSilenceMinHits = 200;
}  // namespace

void CQxAcAdaptorMap::UpdatePrototype(CQxRcgSegment* segment, unsigned long proto, const CQxPackedFeature& feature,
                                      int32_t distance, bool silence) const {
  const uint32_t c = segment->GetHitCount(proto);
  const double alpha = silence ? m_parameters.SilAlpha() : m_parameters.Alpha();
  // With c = 50 a silence prototype is weighed with 200, or with SilMaxHitCount if that is lower;
  // a speech prototype with 50, or with MaxHitCount if that is lower.
  const uint32_t h = silence ? std::min(m_parameters.SilMaxHitCount(), std::max(c, kSilenceMinHits))
                             : std::min(c, m_parameters.MaxHitCount());
  const double w = alpha + h;
  uint16_t* mean = segment->GetFpProtos() + proto * CQxRcgSegment::kDimension;
  // Means are held at 256 times the feature scale. With w = 3, a mean of 25600 and a feature of
  // 104, (76800 + 26624) / 4 + 0.5 is cut to 25856, which is 101 x 256.
  for (unsigned long k = 0; k < CQxRcgSegment::kDimension; ++k) {
    const double moved = (mean[k] * w + feature[k] * 256.0) / (w + 1) + 0.5;
    mean[k] = static_cast<uint16_t>(std::clamp(moved, 0.0, 65535.0));
  }
  const double m = segment->GetMeanDistance(proto);
  const double weight = segment->GetWeights()[proto];
  // This average uses the uncapped count, and the weight is taken off once, for the new frame: c =
  // 4, m = 100, weight 10 and distance 60 give 450 / 5 = 90.
  const double distance_mean = (c * m - weight + distance) / (static_cast<double>(c) + 1);
  segment->SetHitCount(proto, c + 1);
  segment->SetMeanDistance(proto, static_cast<uint32_t>(std::max(distance_mean, 0.0)));
}

unsigned long CQxAcAdaptorMap::Adapt(CQxAcousticalReferences& references, CQxRecSymInventory& inventory,
                                     CQxAcBlock& block) {
  try {
    inventory.AttachSegments(references);
    inventory.UndoConvertForDistanceCalc();
    CQxAcBackArray back_array(kAcAdaptorMapBackChunk, kAcAdaptorMapBackScores);
    inventory.ConvertForDistanceCalc(1);
    const CQxAcDistanceCalculator calculator;
    block.SetParameters(m_parameters.TimeAlignParam());
    block.GetFeatureSource(references.GetFrontEndDescriptor());
    if (block.TimeAlignment(calculator, inventory, back_array, nullptr) != 0)
      throw CQxWarningException(43, "Adapt", "CQxAcAdaptorMap", "", "");
    inventory.UndoConvertForDistanceCalc();
    const CQxPath& path = *block.GetPathPtr(&inventory);
    block.RewindFeatures();
    const CQxRecognitionSymbol* silence = inventory.GetSilenceSymbolPtr();
    CQxPackedFeature feature;
    for (unsigned long t = 0; t < path.Length(); ++t) {
      const CQxPathElem& e = path[t];
      // Read before the skip below, so that a frame without a usable prototype still uses up its
      // feature and later frames stay matched to their path elements.
      if (!block.GetNextFeature(&feature)) throw CQxWarningException(45, "Adapt", "CQxAcAdaptorMap", "", "");
      CQxRcgSegment* segment = e.GetRecSymPtr() ? e.GetRecSymPtr()->GetSegRef(e.GetSegNr(), 1) : nullptr;
      if (!segment || e.GetProtoNr() >= segment->GetNumberProtos()) continue;
      UpdatePrototype(segment, e.GetProtoNr(), feature, e.GetDistance(), e.GetRecSymPtr() == silence);
    }
    block.FreeObjects();
    return 1;
  } catch (const CQxException& e) {
    inventory.UndoConvertForDistanceCalc();
    block.FreeObjects();
    SetLastError(e.GetErrorCode() != 0 ? e.GetErrorCode() : kQxMapAdaptFailed);
    return 0;
  }
}
