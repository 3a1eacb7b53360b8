// CQxRecSymInventory: the recognition symbols of the acoustic models: each symbol is a phoneme in
// its left and right context, given as three phoneme symbols (P0 the phoneme, P1 and P2 its two
// contexts; NotAnID in both contexts marks a context-free symbol).
//
// Shape: the leading context-free symbols are the monophones (NumberOfMonophones); every later symbol
// falls back to the monophone of its phoneme (the symbol whose P0 is the same phoneme). Every symbol
// has DefSegCount() segments of DefStatePerSeg() states, except silence (phoneme 1, context free),
// which is one segment of one state. Symbol i owns the segment ids i × DefSegCount() to
// i × DefSegCount() + its segment count − 1 of the acoustic references.
//
// Stream form: u32 n, then n records of three signed bytes (P0, P1, P2). A failed read leaves the
// inventory as it was, with failbit set.
#ifndef PLATFORM_LAUTMARK_REC_SYM_INVENTORY_H
#define PLATFORM_LAUTMARK_REC_SYM_INVENTORY_H

#include <iosfwd>
#include <unordered_map>
#include <vector>

#include "containers/chunk_scalar_value_list.h"
#include "platform/basalk.h"
#include "platform/lautmark/phoneme_inventory.h"
#include "platform/lautmark/phoneme_sequence.h"
#include "platform/lautmark/recognition_symbol.h"
#include "platform/lautmark/sym_sequence.h"

class CQxAcousticalReferences;

class CQxRecSymInventory : public CQxObject {
 public:
  static constexpr unsigned long kSegmentsPerSymbol = 3;
  static constexpr unsigned long kStatesPerSegment = 2;

  // An empty inventory; size is the number of symbols to make room for.
  explicit CQxRecSymInventory(unsigned long size = 0);
  // One context-free symbol per phoneme of the inventory, in code order.
  explicit CQxRecSymInventory(const CQxPhonemeInventory* phonemes);
  CQxRecSymInventory(const CQxRecSymInventory& other);
  CQxRecSymInventory& operator=(const CQxRecSymInventory& other);
  CQxString GetObjectType() const override { return "CQxRecSymInventory"; }

  unsigned long GetNumOfRecSyms() const { return static_cast<unsigned long>(m_symbols.size()); }
  unsigned long NumberOfMonophones() const { return m_monophones; }
  unsigned long DefSegCount() const { return kSegmentsPerSymbol; }
  unsigned long DefStatePerSeg() const { return kStatesPerSegment; }
  // Segment ids the symbols span in the acoustic references (symbols × DefSegCount).
  unsigned long GetNumOfSegments() const { return GetNumOfRecSyms() * kSegmentsPerSymbol; }
  // The symbol record; null past the end.
  const CQxRecognitionSymbol* GetSymbolPtr(unsigned long index) const;
  const CQxRecognitionSymbol& GetSymbol(unsigned long index) const { return m_symbols.at(index); }
  // The silence symbol's id (the monophone of phoneme 1); 0 when there is none.
  unsigned long GetSilenceSymbol() const { return m_silence; }
  const CQxRecognitionSymbol* GetSilenceSymbolPtr() const { return GetSymbolPtr(m_silence); }

  // The phoneme symbols of symbol index in form 1 (the phoneme with its two contexts). An index at
  // or past the end gives three NotAnID.
  void GetUser(unsigned long index, unsigned long form, signed char& p0, signed char& p1, signed char& p2) const;
  // Appends a symbol.
  void AppendSymbol(signed char p0, signed char p1, signed char p2);

  // Converts a phoneme sequence to symbols: each phoneme becomes the symbol of (phoneme, left
  // neighbour, right neighbour), the ends of the sequence counting as WordBreak; when the inventory
  // has no such symbol, the phoneme's monophone. Silence is always its monophone. Returns 0 (out
  // emptied) when a phoneme has no monophone.
  unsigned long PhonSequ2SymSequ(const CQxPhonemeSequence& phonemes, CQxChunkScalarValueList<unsigned long>& out) const;
  // Every sequence of phonemes through PhonSequ2SymSequ (the one context rule, so training and the
  // recognizer's tree agree), one symbol sequence per phoneme sequence. Returns 0 (out emptied) when
  // a sequence cannot be converted.
  unsigned long PhonemeSeqListToRecSymSeqList(const CQxPhonemeSequenceList& phonemes, CQxSymSequenceList& out) const;

  // Binds every symbol's segments to the references (not owned; they must outlive the binding).
  // 0 when the references hold fewer than GetNumOfSegments() segments; nothing is bound then.
  unsigned long AttachSegments(CQxAcousticalReferences& references);
  CQxAcousticalReferences* GetAttachedReferences() const { return m_references; }
  // Binds every symbol's training segments to the views of the training references (not owned; they
  // must outlive the binding). 0 when a segment id has no view; nothing is bound then.
  unsigned long AttachTrainSegments(CQxAcousticalReferencesBase& references);
  // Hands every symbol's composition flags to each of its attached training segments
  // (CQxSegmentBase::AddCompositionFlags); nothing without attached training segments.
  void SetCompositionFlags();
  // Forward to the attached references (nothing without them).
  void ConvertForDistanceCalc(int halve);
  void UndoConvertForDistanceCalc();

  friend std::ostream& operator<<(std::ostream& out, const CQxRecSymInventory& inventory);
  friend std::istream& operator>>(std::istream& in, CQxRecSymInventory& inventory);

 private:
  static unsigned long Key(signed char p0, signed char p1, signed char p2) {
    return static_cast<unsigned char>(p0) | static_cast<unsigned char>(p1) << 8 | static_cast<unsigned long>(static_cast<unsigned char>(p2)) << 16;
  }
  // Rebuilds ids, shapes, fallbacks, the monophone count and the look-up table; drops the binding.
  void Index();

  std::vector<CQxRecognitionSymbol> m_symbols;
  std::unordered_map<unsigned long, unsigned long> m_by_phonemes;
  unsigned long m_monophones = 0, m_silence = 0;
  CQxAcousticalReferences* m_references = nullptr;
};

#endif  // PLATFORM_LAUTMARK_REC_SYM_INVENTORY_H
