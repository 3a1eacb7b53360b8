// CQxSegmentSeq: what was said in a block, unrolled for alignment and training: one state per segment
// repetition in speaking order. Each symbol of the block's symbol sequences gives, for every segment
// number i, GetStatesPerSeg() states (symbol, i). The symbols are the inventory's (not owned): the
// inventory must outlive the sequence.
//
// The array grows by the growth step and always keeps at least one free element after an append.
#ifndef RECOGNITION_ACOUSTIC_SEGMENT_SEQ_H
#define RECOGNITION_ACOUSTIC_SEGMENT_SEQ_H

#include "platform/lautmark.h"

// Code of the CQxWarningException with which a symbol-sequence file cannot be unrolled.
inline constexpr unsigned long kQxSymSequenceUnreadable = 44;

class CQxSegSeqElem {
 public:
  void SetSeg(const CQxRecognitionSymbol* symbol, unsigned long segment) {
    m_symbol = symbol;
    m_segment = segment;
  }
  unsigned long GetSegNr() const { return m_segment; }
  const CQxRecognitionSymbol* GetRecSymPtr() const { return m_symbol; }
  // The symbol's training segment of this number (null without training segments attached).
  CQxSegmentBase* GetSegPtr() const { return m_symbol->GetTrainSegRef(m_segment); }
  // The recognition segment of this number by the fall-back rule (CQxRecognitionSymbol::GetSegRef).
  CQxRcgSegment* GetRcgSegPtr() const { return m_symbol->GetSegRef(m_segment, 1); }

 private:
  const CQxRecognitionSymbol* m_symbol = nullptr;
  unsigned long m_segment = 0;
};

class CQxSegmentSeq : public CQxObject {
 public:
  static constexpr unsigned long kDefaultGrowthStep = 100;

  explicit CQxSegmentSeq(unsigned long growth_step = kDefaultGrowthStep);
  // Unrolls the list. Throws CQxWarningException (kQxSymSequenceUnreadable, "CQxSegmentSeq",
  // "CQxSegmentSeq", "", "Unknown symbol") when a symbol number is not in the inventory.
  CQxSegmentSeq(const CQxRecSymInventory& inventory, const CQxSymSequenceList& symbols,
                unsigned long growth_step = kDefaultGrowthStep);
  // Reads the symbol-sequence file and unrolls it. Throws CQxWarningException
  // (kQxSymSequenceUnreadable, "CQxSegmentSeq", "CQxSegmentSeq", "", "") when the file cannot be
  // opened, with "Bad symbol sequence" when it cannot be read whole, and as above for unknown symbols.
  CQxSegmentSeq(const CQxRecSymInventory& inventory, const CQxFileName& file,
                unsigned long growth_step = kDefaultGrowthStep);
  ~CQxSegmentSeq() override;
  CQxSegmentSeq(const CQxSegmentSeq&) = delete;
  CQxSegmentSeq& operator=(const CQxSegmentSeq&) = delete;
  CQxString GetObjectType() const override { return "CQxSegmentSeq"; }

  unsigned long Length() const { return m_length; }
  unsigned long Capacity() const { return m_capacity; }
  // No range test.
  CQxSegSeqElem& operator[](unsigned long index) { return m_elements[index]; }
  const CQxSegSeqElem& operator[](unsigned long index) const { return m_elements[index]; }
  void Append(const CQxSegSeqElem& element);
  // Grows the array by the growth step; throws CQxSeriousException (2, "ReallocateArray",
  // "CQxSegmentSeq") when no memory can be had.
  void ReallocateArray();

 private:
  void Unroll(const CQxRecSymInventory& inventory, const CQxSymSequenceList& symbols);

  CQxSegSeqElem* m_elements = nullptr;
  unsigned long m_length = 0;
  unsigned long m_capacity = 0;
  unsigned long m_growth_step;
};

#endif  // RECOGNITION_ACOUSTIC_SEGMENT_SEQ_H
