// CQxAcAdaptorMap: maximum-a-posteriori adaptation of the prototype means, one frame at a time. A
// block is aligned to the references; every frame then pulls the mean of the prototype its path names
// towards itself with the weight (alpha + h) : 1 of old mean against frame, h being the prototype's hit
// count, capped (MaxHitCount for speech; for silence at least 200, at most SilMaxHitCount). Hit counts
// and mean distances follow. The segment of a frame is found by the fall-back rule, so a dummy's frames
// adapt the segment it falls back to.
//
// Failures leave the updates made before them: last error 43 when the block cannot be aligned, 45 when
// its features end before its path, another layer's own code, or kQxMapAdaptFailed when that is 0.
#ifndef RECOGNITION_ACOUSTIC_AC_ADAPTOR_MAP_H
#define RECOGNITION_ACOUSTIC_AC_ADAPTOR_MAP_H

#include "recognition/acoustic/ac_adaptor.h"
#include "recognition/acoustic/adapt_map_param.h"

inline constexpr unsigned long kQxMapAdaptFailed = 6005;

class CQxAcAdaptorMap : public CQxAcAdaptor {
 public:
  CQxAcAdaptorMap() = default;
  explicit CQxAcAdaptorMap(const CQxAcAdaptMapParam& parameters) : m_parameters(parameters) {}
  CQxAcAdaptorMap(const CQxAcAdaptorMap&) = default;
  CQxAcAdaptorMap& operator=(const CQxAcAdaptorMap& other) = default;
  CQxString GetObjectType() const override { return "CQxAcAdaptorMap"; }

  void SetParameter(const CQxAcAdaptMapParam& parameters) { m_parameters = parameters; }
  using CQxAcAdaptor::Adapt;
  unsigned long Adapt(CQxAcousticalReferences& references, CQxRecSymInventory& inventory, CQxAcBlock& block) override;

  // The update of one prototype by one frame (feature bytes 0-255) at path distance d, as Adapt does it.
  void UpdatePrototype(CQxRcgSegment* segment, unsigned long proto, const CQxPackedFeature& feature, int32_t distance,
                       bool silence) const;

 private:
  CQxAcAdaptMapParam m_parameters;
};

#endif  // RECOGNITION_ACOUSTIC_AC_ADAPTOR_MAP_H
