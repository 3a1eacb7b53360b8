// CQxWordClass: one named word class of a user lexicon (class ids 1-255); words refer to it by the
// class id in their packed word. Bit 0 of the attributes is the class flag of the user lexicon.
//
// Stream form (word-class record): u16 class id, u16 attributes, the name as CQxString with its
// characters scrambled. Writing leaves the object unchanged; reading unscrambles the name.
#ifndef RECOGNITION_LEXICA_WORD_CLASS_H
#define RECOGNITION_LEXICA_WORD_CLASS_H

#include <cstdint>
#include <iosfwd>

#include "platform/basalk.h"
#include "recognition/lexica/abstract_entry.h"

class CQxWordClass : public CQxAbstractEntry {
 public:
  CQxWordClass() = default;
  CQxWordClass(uint16_t id, const CQxString& name, uint16_t attributes);
  CQxWordClass(const CQxWordClass&) = default;
  CQxWordClass& operator=(const CQxWordClass&) = default;
  virtual ~CQxWordClass();

  int operator==(const CQxWordClass& o) const;
  int operator!=(const CQxWordClass& o) const { return !(*this == o); }

  const CQxString& GetClassName() const { return m_name; }
  CQxString& GetClassName() { return m_name; }
  void SetClassName(CQxString name) { m_name = name; }
  const uint16_t& GetClassAttributes() const { return m_attributes; }
  uint16_t& GetClassAttributes() { return m_attributes; }
  void SetClassAttributes(uint16_t attributes) { m_attributes = attributes; }

  friend std::ostream& operator<<(std::ostream& out, const CQxWordClass& c);
  friend std::istream& operator>>(std::istream& in, CQxWordClass& c);

 private:
  uint16_t m_attributes = 0;
  CQxString m_name;
};

#endif  // RECOGNITION_LEXICA_WORD_CLASS_H
