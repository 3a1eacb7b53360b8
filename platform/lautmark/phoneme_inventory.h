// CQxPhonemeInventory: the phonemes of one language, by their signed 8-bit codes, with their names.
// Codes run from 1 upward; code 1 is silence. Two further symbols are never phonemes: NotAnID (0,
// no phoneme, as in an absent context) and WordBreak (-1, the boundary between words).
//
// Stream form: u32 n (at most 127), then the names of codes 1..n as CQxString. A failed read
// leaves the inventory as it was, with failbit set.
#ifndef PLATFORM_LAUTMARK_PHONEME_INVENTORY_H
#define PLATFORM_LAUTMARK_PHONEME_INVENTORY_H

#include <iosfwd>
#include <vector>

#include "platform/basalk.h"

class CQxPhonemeInventory : public CQxObject {
 public:
  static constexpr unsigned long kMaxPhonemes = 127;

  CQxPhonemeInventory() = default;
  // names[i] names code i + 1; at most kMaxPhonemes names are taken.
  CQxPhonemeInventory(const char* const* names, unsigned long count);
  CQxString GetObjectType() const override { return "CQxPhonemeInventory"; }

  static signed char NotAnID() { return 0; }
  static signed char WordBreak() { return -1; }
  static signed char GetSilencePhonemeID() { return 1; }

  unsigned long GetNumberOfPhonemes() const { return static_cast<unsigned long>(m_names.size()); }
  // 1 and the name of a phoneme code; 0 with name emptied for any other symbol.
  unsigned long GetPhonemeString(signed char symbol, CQxString& name) const;

  friend std::ostream& operator<<(std::ostream& out, const CQxPhonemeInventory& inventory);
  friend std::istream& operator>>(std::istream& in, CQxPhonemeInventory& inventory);

 private:
  std::vector<CQxString> m_names;  // code i + 1 at index i
};

#endif  // PLATFORM_LAUTMARK_PHONEME_INVENTORY_H
