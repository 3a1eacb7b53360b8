// CQxPath: a block's alignment path: for each feature frame the recognition symbol, its segment number,
// the distance of the frame to that segment and the best prototype. Symbols are the inventory's (not
// owned); the path file stores their numbers and turns them back into symbols through the inventory.
//
// Path file / stream form (little-endian): u32 n, then n elements of three u32 (symbol number,
// segment number, prototype number); an element without a symbol is three 0xFFFFFFFF. The distance
// is not stored. A reader checks n against the bytes the stream still holds, and a symbol number the
// inventory does not hold makes the element symbol-less.
#ifndef RECOGNITION_ACOUSTIC_PATH_H
#define RECOGNITION_ACOUSTIC_PATH_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "platform/lautmark.h"

struct CQxPathElem {
  const CQxRecognitionSymbol* m_symbol = nullptr;  // null: no symbol
  unsigned long m_segment = 0;
  int32_t m_distance = 0;
  unsigned long m_proto = 0;

  const CQxRecognitionSymbol* GetRecSymPtr() const { return m_symbol; }
  unsigned long GetSegNr() const { return m_segment; }
  int32_t GetDistance() const { return m_distance; }
  unsigned long GetProtoNr() const { return m_proto; }
  void SetSeg(const CQxRecognitionSymbol* symbol, unsigned long segment) {
    m_symbol = symbol;
    m_segment = segment;
  }
  void SetDistance(int32_t distance, unsigned long proto) {
    m_distance = distance;
    m_proto = proto;
  }
};

class CQxPath : public CQxObject {
 public:
  static constexpr uint32_t kNoSymbol = 0xFFFFFFFF;

  CQxPath() = default;
  // n elements without symbols, all numbers 0.
  explicit CQxPath(unsigned long n) : m_elements(n) {}
  CQxString GetObjectType() const override { return "CQxPath"; }

  // New elements have no symbol.
  void SetSize(unsigned long n) { m_elements.resize(n); }
  void SetRecSymInventory(const CQxRecSymInventory* inventory) { m_inventory = inventory; }
  const CQxRecSymInventory* GetRecSymInventory() const { return m_inventory; }
  unsigned long Length() const { return static_cast<unsigned long>(m_elements.size()); }
  // Throws CQxSeriousException (13, "operator[]", "CQxPath", "Index out of range", "") for an index
  // not below Length().
  CQxPathElem& operator[](unsigned long index);
  const CQxPathElem& operator[](unsigned long index) const;

  // Writes the path file (replaced atomically): 1, or 0 when it cannot be written.
  unsigned long Save(const CQxFileName& name) const;
  // Sets a non-null inventory, then reads the path file: 1 when it could be opened (a bad file throws
  // as operator>> does), 0 when it cannot be opened.
  unsigned long Load(const CQxFileName& name, const CQxRecSymInventory* inventory);

  friend std::ostream& operator<<(std::ostream& out, const CQxPath& path);
  // A count beyond the stream's bytes or a short stream: failbit and CQxSeriousException (0,
  // "operator>>", "CQxPath", "", "Can't load path from stream"); the path is then unchanged.
  friend std::istream& operator>>(std::istream& in, CQxPath& path);

 private:
  std::vector<CQxPathElem> m_elements;
  const CQxRecSymInventory* m_inventory = nullptr;
};

#endif  // RECOGNITION_ACOUSTIC_PATH_H
