// Text-formatting data of a context: the format items that tell the text formatter how to write
// particular words (a spelling and its formatting flags, bits 18-31 as the lexica store them).
// The user lexicon keeps the flags of its words in step with these items.
//
// Stream forms: an item is the spelling as CQxString and u32 flags; the data is its item list in
// the list block form (u32 count, then the items).
#ifndef PLATFORM_GLYPHORA_TEXT_FORMAT_DATA_H
#define PLATFORM_GLYPHORA_TEXT_FORMAT_DATA_H

#include <cstdint>
#include <iosfwd>

#include "containers/chunk_value_list.h"
#include "platform/basalk.h"

class CQxTextFormatItem {
 public:
  CQxTextFormatItem() = default;
  CQxTextFormatItem(const CQxString& spelling, uint32_t flags) : m_spelling(spelling), m_flags(flags) {}

  const CQxString& GetSpelling() const { return m_spelling; }
  void SetSpelling(const CQxString& spelling) { m_spelling = spelling; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }

  int operator==(const CQxTextFormatItem& o) const { return m_spelling == o.m_spelling && m_flags == o.m_flags; }
  int operator!=(const CQxTextFormatItem& o) const { return !(*this == o); }

  // A failed read leaves the item unchanged.
  friend std::ostream& operator<<(std::ostream& out, const CQxTextFormatItem& item);
  friend std::istream& operator>>(std::istream& in, CQxTextFormatItem& item);

 private:
  CQxString m_spelling;
  uint32_t m_flags = 0;
};

using CQxTextFormatItemList = CQxChunkValueList<CQxTextFormatItem>;

class CQxTextFormatData : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxTextFormatData"; }

  const CQxTextFormatItemList& GetFormatItemList() const { return m_items; }
  void SetFormatItemList(const CQxTextFormatItemList& items) { m_items = items; }

  friend std::ostream& operator<<(std::ostream& out, const CQxTextFormatData& data);
  friend std::istream& operator>>(std::istream& in, CQxTextFormatData& data);

 private:
  CQxTextFormatItemList m_items;
};

#endif  // PLATFORM_GLYPHORA_TEXT_FORMAT_DATA_H
