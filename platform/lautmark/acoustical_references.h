// CQxAcousticalReferences: the acoustic models of one user and language: an indexed set of
// recognition segments (CQxRcgSegment), the model parameters, the training history, the last
// training result and the front-end descriptor of the features the models were trained on. Recognizers score against the segments' distance form; trainers edit the
// master copies. Segment ids are indexes into the set; the recognition-symbol inventory maps its
// symbols onto them (AttachSegments).
//
// Stream form: u32 tag 0x52415851 ("QXAR"), u32 form version (1), the model parameters, the general
// information, the training result, the front-end descriptor, u32 segment count (at most kMaxSegments), then each segment.
// Readers refuse another tag or version and any oversized count with failbit and leave the object
// unchanged; the distance form is never stored (a read object is unconverted).
#ifndef PLATFORM_LAUTMARK_ACOUSTICAL_REFERENCES_H
#define PLATFORM_LAUTMARK_ACOUSTICAL_REFERENCES_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "platform/lautmark/ac_model_parameter.h"
#include "platform/lautmark/feature_descriptors.h"
#include "platform/lautmark/general_info.h"
#include "platform/lautmark/rcg_segment.h"
#include "platform/lautmark/train_result.h"

class CQxAcousticalReferences : public CQxObject {
 public:
  static constexpr uint32_t kStreamTag = 0x52415851;
  static constexpr uint32_t kStreamVersion = 1;
  static constexpr uint32_t kMaxSegments = 100000;

  // segments: number of (empty) segments to start with.
  explicit CQxAcousticalReferences(unsigned long segments = 0);
  CQxString GetObjectType() const override { return "CQxAcousticalReferences"; }

  unsigned long GetNumOfSegments() const { return static_cast<unsigned long>(m_segments.size()); }
  // Resizes the set; new segments are empty.
  void SetNumOfSegments(unsigned long count);
  // The segment, or null past the end. The second argument is kept for the callers' form and is
  // not used.
  CQxRcgSegment* GetSegmentPtr(unsigned long segment, int = 0);
  const CQxRcgSegment* GetSegmentPtr(unsigned long segment, int = 0) const;
  // Sum of all prototypes' hit counts.
  uint64_t GetHitCount() const;

  CQxAcModelParameter& GetAcModelParameter() { return m_model_parameter; }
  const CQxAcModelParameter& GetAcModelParameter() const { return m_model_parameter; }
  CQxGeneralInfo& GetGeneralInfo() { return m_general_info; }
  const CQxGeneralInfo& GetGeneralInfo() const { return m_general_info; }
  CQxTrainResult& GetTrainResult() { return m_train_result; }
  const CQxTrainResult& GetTrainResult() const { return m_train_result; }
  CQxFrontEndDescriptor& GetFrontEndDescriptor() { return m_front_end; }
  const CQxFrontEndDescriptor& GetFrontEndDescriptor() const { return m_front_end; }

  // Distance form of every segment (see CQxRcgSegment); idempotent both ways. Recognizers call
  // ConvertForDistanceCalc(1) before scoring; trainers bracket alignments with the pair.
  void ConvertForDistanceCalc(int halve);
  void UndoConvertForDistanceCalc();

  // Per-model access for the recognizer core (model = segment id). Past the end: 0 and null.
  unsigned long GetNumberProtos(unsigned long model) const;
  const QxDistanceProto* GetProtoPtr(unsigned long model) const;
  const uint32_t* GetWeightPtr(unsigned long model) const;
  MSB_t* GetMSBPtr(unsigned long model);

  friend std::ostream& operator<<(std::ostream& out, const CQxAcousticalReferences& references);
  friend std::istream& operator>>(std::istream& in, CQxAcousticalReferences& references);

 private:
  CQxAcModelParameter m_model_parameter;
  CQxGeneralInfo m_general_info;
  CQxTrainResult m_train_result;
  CQxFrontEndDescriptor m_front_end;
  std::vector<CQxRcgSegment> m_segments;
};

#endif  // PLATFORM_LAUTMARK_ACOUSTICAL_REFERENCES_H
