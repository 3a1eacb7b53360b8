/*
 * Builds the symbol table and everything derived from it, turns phoneme sequences into symbol ids,
 * and binds symbols to acoustic segments. Index is the centre: each change to the symbol vector is
 * followed by a call to it, which recomputes ids, fallbacks and the look-up table and clears the
 * segment bindings. Segments must therefore be attached after the last change to the symbols, and
 * attached again after any later one. Conversion for scoring is passed on to the references that
 * AttachSegments recorded.
 */
#include "platform/lautmark/rec_sym_inventory.h"

#include <istream>
#include <ostream>

#include "platform/lautmark/acoustical_references.h"

CQxRecSymInventory::CQxRecSymInventory(unsigned long size) { m_symbols.reserve(size); }

CQxRecSymInventory::CQxRecSymInventory(const CQxPhonemeInventory* phonemes) {
  if (!phonemes) return;
  const signed char none = CQxPhonemeInventory::NotAnID();
  for (unsigned long code = 1; code <= phonemes->GetNumberOfPhonemes(); ++code)
    m_symbols.emplace_back(static_cast<signed char>(code), none, none);
  Index();
}

// The copied symbols still hold fallback pointers into the other inventory's vector; Index points
// them into this one and clears the copied segment bindings.
CQxRecSymInventory::CQxRecSymInventory(const CQxRecSymInventory& other) : CQxObject(other), m_symbols(other.m_symbols) {
  Index();
}

CQxRecSymInventory& CQxRecSymInventory::operator=(const CQxRecSymInventory& other) {
  if (this != &other) {
    m_symbols = other.m_symbols;
    Index();
  }
  return *this;
}

const CQxRecognitionSymbol* CQxRecSymInventory::GetSymbolPtr(unsigned long index) const {
  return index < m_symbols.size() ? &m_symbols[index] : nullptr;
}

void CQxRecSymInventory::GetUser(unsigned long index, unsigned long form, signed char& p0, signed char& p1,
                                 signed char& p2) const {
  if (index >= m_symbols.size()) {
    p0 = p1 = p2 = CQxPhonemeInventory::NotAnID();
    return;
  }
  const CQxRecognitionSymbol& s = m_symbols[index];
  p0 = s.m_p0;
  p1 = s.m_p1;
  p2 = s.m_p2;
}

// Growing the vector may move the symbols and invalidate their fallback pointers, so the whole
// index is rebuilt. Each append costs time proportional to the inventory size and drops all
// bindings.
void CQxRecSymInventory::AppendSymbol(signed char p0, signed char p1, signed char p2) {
  m_symbols.emplace_back(p0, p1, p2);
  Index();
}

// Works in two passes over the symbols, because a fallback pointer can be set only once the
// fallback ids are known. It needs the monophone count first: only the leading run of context-free
// symbols counts, so one that follows a context symbol is not a monophone.
void CQxRecSymInventory::Index() {
  const signed char none = CQxPhonemeInventory::NotAnID();
  m_by_phonemes.clear();
  m_monophones = 0;
  m_silence = 0;
  m_references = nullptr;
  while (m_monophones < m_symbols.size() && m_symbols[m_monophones].GetCompositionFlags()) ++m_monophones;
  std::unordered_map<signed char, unsigned long> monophone_of;
  // emplace keeps the first entry, so when a phoneme occurs twice among the monophones the lower
  // id serves as fallback.
  for (unsigned long i = 0; i < m_monophones; ++i) monophone_of.emplace(m_symbols[i].m_p0, i);
  for (unsigned long i = 0; i < m_symbols.size(); ++i) {
    CQxRecognitionSymbol& s = m_symbols[i];
    s.m_id = i;
    // The stride is fixed even for silence: if symbol 0 is silence it uses id 0 only, ids 1 and 2
    // stay unused, and symbol 1 starts at id 3.
    s.m_first_segment = i * kSegmentsPerSymbol;
    const bool silence = s.m_p0 == CQxPhonemeInventory::GetSilencePhonemeID() && s.m_p1 == none && s.m_p2 == none;
    s.m_seg_count = silence ? 1 : kSegmentsPerSymbol;
    s.m_states_per_seg = silence ? 1 : kStatesPerSegment;
    auto mono = monophone_of.find(s.m_p0);
    // Monophones, and context symbols whose phoneme has no monophone, name themselves; the
    // fallback code takes a symbol that is its own fallback as the end of the chain.
    s.m_fallback_id = i < m_monophones || mono == monophone_of.end() ? i : mono->second;
    for (CQxRcgSegment*& segment : s.m_segments) segment = nullptr;
    for (CQxSegmentBase*& segment : s.m_train_segments) segment = nullptr;
    // With duplicate triples the first symbol stays the one that is found.
    m_by_phonemes.emplace(Key(s.m_p0, s.m_p1, s.m_p2), i);
  }
  for (CQxRecognitionSymbol& s : m_symbols) s.m_fallback = &m_symbols[s.m_fallback_id];
  auto silence = monophone_of.find(CQxPhonemeInventory::GetSilencePhonemeID());
  if (silence != monophone_of.end()) m_silence = silence->second;
}

unsigned long CQxRecSymInventory::PhonSequ2SymSequ(const CQxPhonemeSequence& phonemes,
                                                   CQxChunkScalarValueList<unsigned long>& out) const {
  out.Clear();
  const unsigned long n = phonemes.Length();
  const signed char edge = CQxPhonemeInventory::WordBreak();
  const signed char silence = CQxPhonemeInventory::GetSilencePhonemeID();
  const signed char none = CQxPhonemeInventory::NotAnID();
  for (unsigned long i = 0; i < n; ++i) {
    const signed char p0 = phonemes.Get(i);
    const signed char left = i > 0 ? phonemes.Get(i - 1) : edge;
    const signed char right = i + 1 < n ? phonemes.Get(i + 1) : edge;
    // For the sequence 5, 7 the first phoneme is looked up as (5, -1, 7) and then, if that is
    // missing, as (5, 0, 0). Silence skips the context look-up.
    auto found = p0 == silence ? m_by_phonemes.end() : m_by_phonemes.find(Key(p0, left, right));
    if (found == m_by_phonemes.end()) found = m_by_phonemes.find(Key(p0, none, none));
    // A context-free symbol outside the leading run is refused, in keeping with the monophone
    // count made by Index.
    if (found == m_by_phonemes.end() || (found->second >= m_monophones && m_symbols[found->second].GetCompositionFlags())) {
      out.Clear();
      return 0;
    }
    const unsigned long symbol = found->second;
    out.Add(&symbol, 1);
  }
  return 1;
}

unsigned long CQxRecSymInventory::PhonemeSeqListToRecSymSeqList(const CQxPhonemeSequenceList& phonemes,
                                                               CQxSymSequenceList& out) const {
  // Collected in a local list, so out never holds a partly converted result.
  CQxSymSequenceList converted;
  for (unsigned long i = 0; i < phonemes.Length(); ++i) {
    CQxSymSequence symbols;
    if (!PhonSequ2SymSequ(*phonemes.Get(i), symbols)) {
      out = CQxSymSequenceList();
      return 0;
    }
    converted.Insert(symbols, -1);
  }
  out = converted;
  return 1;
}

unsigned long CQxRecSymInventory::AttachTrainSegments(CQxAcousticalReferencesBase& references) {
  // All views are fetched before any symbol is changed, so a missing one leaves the earlier
  // bindings intact. Ids that no symbol uses, such as the two after a silence segment, stay null
  // and are not checked.
  std::vector<CQxSegmentBase*> views(GetNumOfSegments());
  for (const CQxRecognitionSymbol& s : m_symbols)
    for (unsigned long k = 0; k < s.m_seg_count; ++k)
      if (!(views[s.m_first_segment + k] = references.GetBaseSegmentPtr(s.m_first_segment + k))) return 0;
  for (CQxRecognitionSymbol& s : m_symbols)
    for (unsigned long k = 0; k < s.m_seg_count; ++k) s.m_train_segments[k] = views[s.m_first_segment + k];
  return 1;
}

// Context symbols pass on 0 and context-free ones 1, so a segment receives a call whichever kind
// of symbol it belongs to.
void CQxRecSymInventory::SetCompositionFlags() {
  for (const CQxRecognitionSymbol& s : m_symbols)
    for (unsigned long k = 0; k < s.m_seg_count; ++k)
      if (s.m_train_segments[k]) s.m_train_segments[k]->AddCompositionFlags(s.GetCompositionFlags());
}

unsigned long CQxRecSymInventory::AttachSegments(CQxAcousticalReferences& references) {
  // The count includes the unused ids behind silence: 40 symbols need 120 segments.
  if (references.GetNumOfSegments() < GetNumOfSegments()) return 0;
  for (CQxRecognitionSymbol& s : m_symbols)
    for (unsigned long k = 0; k < s.m_seg_count; ++k) s.m_segments[k] = references.GetSegmentPtr(s.m_first_segment + k);
  m_references = &references;
  return 1;
}

void CQxRecSymInventory::ConvertForDistanceCalc(int halve) {
  if (m_references) m_references->ConvertForDistanceCalc(halve);
}

void CQxRecSymInventory::UndoConvertForDistanceCalc() {
  if (m_references) m_references->UndoConvertForDistanceCalc();
}

std::ostream& operator<<(std::ostream& out, const CQxRecSymInventory& inventory) {
  QxWriteU32(out, inventory.GetNumOfRecSyms());
  for (const auto& s : inventory.m_symbols) {
    const char bytes[3] = {s.GetPhoneme(), s.GetLeftContext(), s.GetRightContext()};
    out.write(bytes, 3);
  }
  return out;
}

std::istream& operator>>(std::istream& in, CQxRecSymInventory& inventory) {
  uint32_t n = 0;
  if (!QxReadCount(in, UINT32_MAX, 3, &n)) return in;
  std::string bytes;
  // The whole block is read before any symbol is built, so a short stream returns with the
  // inventory untouched.
  if (!QxReadBytes(in, static_cast<std::size_t>(n) * 3, &bytes)) return in;
  std::vector<CQxRecognitionSymbol> symbols;
  symbols.reserve(n);
  for (uint32_t i = 0; i < n; ++i)
    symbols.emplace_back(static_cast<signed char>(bytes[3 * i]), static_cast<signed char>(bytes[3 * i + 1]),
                         static_cast<signed char>(bytes[3 * i + 2]));
  inventory.m_symbols = std::move(symbols);
  // The stream holds only the phoneme triples; ids, shapes and fallbacks have to be derived again.
  inventory.Index();
  return in;
}
