// CQxRecSymInventory: the recognition symbols of the acoustic models: each symbol is a phoneme in
// its left and right context, given as three phoneme symbols (P0 the phoneme, P1 and P2 its two
// contexts; NotAnID in both contexts marks a context-free symbol).
//
// Stream form: u32 n, then n records of three signed bytes (P0, P1, P2). A failed read leaves the
// inventory as it was, with failbit set.
#ifndef PLATFORM_LAUTMARK_REC_SYM_INVENTORY_H
#define PLATFORM_LAUTMARK_REC_SYM_INVENTORY_H

#include <iosfwd>
#include <vector>

#include "platform/basalk.h"
#include "platform/lautmark/phoneme_inventory.h"

class CQxRecSymInventory : public CQxObject {
 public:
  // An empty inventory; size is the number of symbols to make room for.
  explicit CQxRecSymInventory(unsigned long size = 0);
  // One context-free symbol per phoneme of the inventory, in code order.
  explicit CQxRecSymInventory(const CQxPhonemeInventory* phonemes);
  CQxString GetObjectType() const override { return "CQxRecSymInventory"; }

  unsigned long GetNumOfRecSyms() const { return static_cast<unsigned long>(m_symbols.size()); }
  // The phoneme symbols of symbol index in form 1 (the phoneme with its two contexts). An index at
  // or past the end gives three NotAnID.
  void GetUser(unsigned long index, unsigned long form, signed char& p0, signed char& p1, signed char& p2) const;
  // Appends a symbol.
  void AppendSymbol(signed char p0, signed char p1, signed char p2);

  friend std::ostream& operator<<(std::ostream& out, const CQxRecSymInventory& inventory);
  friend std::istream& operator>>(std::istream& in, CQxRecSymInventory& inventory);

 private:
  struct Symbol {
    signed char p0, p1, p2;
  };
  std::vector<Symbol> m_symbols;
};

#endif  // PLATFORM_LAUTMARK_REC_SYM_INVENTORY_H
