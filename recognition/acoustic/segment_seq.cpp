/*
 * Turns the symbol numbers of a block into a flat array of (symbol, segment) states. Both
 * unrolling constructors first delegate to the plain one and then run Unroll, which looks each
 * number up in the inventory and stores its states through Append. Input that cannot be used ends
 * in a warning exception from Unreadable.
 */
#include "recognition/acoustic/segment_seq.h"

#include <cstdlib>
#include <fstream>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<CQxSegSeqElem>, "the array is grown with realloc");

namespace {

[[noreturn]] void Unreadable(const char* why) {
  throw CQxWarningException(kQxSymSequenceUnreadable, "CQxSegmentSeq", "CQxSegmentSeq", "", why);
}

}  // namespace

CQxSegmentSeq::CQxSegmentSeq(unsigned long growth_step) : m_growth_step(growth_step ? growth_step : 1) {}

CQxSegmentSeq::CQxSegmentSeq(const CQxRecSymInventory& inventory, const CQxSymSequenceList& symbols,
                             unsigned long growth_step)
    : CQxSegmentSeq(growth_step) {
  // The delegated constructor has finished by now, so when Unroll throws, the destructor still
  // runs and frees the states appended so far.
  Unroll(inventory, symbols);
}

CQxSegmentSeq::CQxSegmentSeq(const CQxRecSymInventory& inventory, const CQxFileName& file, unsigned long growth_step)
    : CQxSegmentSeq(growth_step) {
  std::ifstream in(file.GetOSString().GetText(), std::ios::binary);
  if (!in.is_open()) Unreadable("");
  CQxSymSequenceList symbols;
  in >> symbols;
  if (in.fail()) Unreadable("Bad symbol sequence");
  Unroll(inventory, symbols);
}

CQxSegmentSeq::~CQxSegmentSeq() { std::free(m_elements); }

void CQxSegmentSeq::Unroll(const CQxRecSymInventory& inventory, const CQxSymSequenceList& symbols) {
  m_length = 0;
  for (unsigned long s = 0; s < symbols.Length(); ++s) {
    const CQxSymSequence& sequence = symbols.Get(s);
    for (unsigned long k = 0; k < sequence.Length(); ++k) {
      const CQxRecognitionSymbol* symbol = inventory.GetSymbolPtr(sequence.Get(k));
      if (!symbol) Unreadable("Unknown symbol");
      CQxSegSeqElem element;
      for (unsigned long i = 0; i < symbol->GetSegCount(); ++i) {
        element.SetSeg(symbol, i);
        // A symbol with 3 segments of 2 states each gives segments 0, 0, 1, 1, 2, 2; Append copies
        // element, so one object serves them all.
        for (unsigned long r = 0; r < symbol->GetStatesPerSeg(); ++r) Append(element);
      }
    }
  }
}

void CQxSegmentSeq::Append(const CQxSegSeqElem& element) {
  if (m_capacity == 0 || m_capacity - m_length == 1) ReallocateArray();
  m_elements[m_length++] = element;
}

void CQxSegmentSeq::ReallocateArray() {
  const unsigned long grown = m_capacity + m_growth_step;
  // When realloc fails the old array stays allocated; the separate pointer keeps m_elements on it,
  // for the destructor to free.
  void* bigger = std::realloc(m_elements, static_cast<size_t>(grown) * sizeof(CQxSegSeqElem));
  if (!bigger) throw CQxSeriousException(2, "ReallocateArray", "CQxSegmentSeq", "", "");
  m_elements = static_cast<CQxSegSeqElem*>(bigger);
  m_capacity = grown;
}
