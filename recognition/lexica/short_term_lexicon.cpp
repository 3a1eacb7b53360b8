/*
 * Keeps the words in two structures that must agree: the id manager holds each word under its id,
 * and the spelling index holds the same ids in spelling order. Adding a word claims an id first
 * and then enters it in the index; removing goes the other way, because the index reads spellings
 * through the words. Load rebuilds both from a stream, and Clear is the shared way back to empty.
 */
#include "recognition/lexica/short_term_lexicon.h"

#include <cstring>
#include <istream>
#include <memory>
#include <new>
#include <ostream>

#include "recognition/lexica/byte_fields.h"

namespace {

constexpr const char* kShortTermLexiconClass = "CQxShortTermLexicon";
constexpr unsigned long kIndexGrowth = 100;

[[noreturn]] void FailLoad(int32_t code) { throw CQxSeriousException(code, "Load", kShortTermLexiconClass, "", ""); }

}  // namespace

CQxShortTermLexicon::CQxShortTermLexicon()
    : CQxCtxLexicon(kQxFirstShortTermID, kQxEndShortTermID, kQxMaxShortTermWords, kIndexGrowth) {}

CQxShortTermLexicon::CQxShortTermLexicon(const CQxShortTermLexicon& other) : CQxShortTermLexicon() {
  *this = other;
}

CQxShortTermLexicon::~CQxShortTermLexicon() { m_words->DeleteAll(); }

CQxShortTermLexicon& CQxShortTermLexicon::operator=(const CQxShortTermLexicon& other) {
  if (this == &other) return *this;
  Clear();
  // The source index is in spelling order, so appending keeps the copy sorted. Each copied word
  // keeps its id.
  for (const uint16_t* p = other.m_index->Begin(); p != other.m_index->End(); ++p) {
    auto* word = new CQxLexiconWord(*other.m_words->GetItem(*p));
    m_words->SetID(*p, word);
    m_index->PushBack(*p);
  }
  std::memcpy(m_header, other.m_header, sizeof(m_header));
  return *this;
}

void CQxShortTermLexicon::Clear() {
  // The index is emptied first, as its ids lead to the words deleted next.
  m_index->Empty();
  m_words->DeleteAll();
  std::memset(m_header, 0, sizeof(m_header));
}

int32_t CQxShortTermLexicon::AddEntry(uint16_t& id, const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list) {
  unsigned long position = 0;
  // For an absent spelling, Find leaves in position the place where Insert puts the new id below.
  if (m_index->Find(grapheme, position)) return LEX_SPELLING_PRESENT;
  if (int32_t code = CheckEntry(grapheme, list)) return code;
  auto word = std::make_unique<CQxLexiconWord>(grapheme, list);
  uint16_t new_id = 0;
  // The unique_ptr still owns the word here, so it is deleted when no id is free.
  if (!m_words->AssignID(&new_id, word.get())) return LEX_NO_FREE_ID;
  word.release()->SetCtxEntryID(new_id);
  m_index->Insert(new_id, position);
  id = new_id;
  return LEX_OK;
}

int32_t CQxShortTermLexicon::AddLexiconEntry(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list,
                                             uint16_t& id) {
  return AddEntry(id, grapheme, list);
}

void CQxShortTermLexicon::DeleteEntry(uint16_t id) {
  ValidWord(id, "DeleteEntry", kShortTermLexiconClass);
  // Taken out of the index while the word, and with it the spelling, still exists.
  m_index->Remove(id);
  m_words->DeleteItem(id);
}

int32_t CQxShortTermLexicon::Save(std::ostream& out) const {
  unsigned char header[256];
  // Only the first 12 bytes are set afresh; the other 244 go out as m_header holds them, zeros
  // after Clear.
  std::memcpy(header, m_header, sizeof(header));
  QxPutU32At(header, kMagic);
  QxPutU32At(header + 4, kFormat);
  QxPutU32At(header + 8, m_index->Length());
  out.write(reinterpret_cast<const char*>(header), sizeof(header));
  for (CQxConstWordIterator<CQxLexiconWord> it = Begin(); it != End(); ++it) out << *it;
  return out ? LEX_OK : LEX_WRITE_FAILURE;
}

int32_t CQxShortTermLexicon::Load(std::istream& in) {
  Clear();
  if (!QxReadRaw(in, m_header, sizeof(m_header))) return LEX_READ_FAILURE;
  int32_t code = LEX_OK;
  if (QxGetU32At(m_header) != kMagic) {
    code = LEX_WRONG_MAGIC;
  } else if (QxGetU32At(m_header + 4) != kFormat) {
    code = LEX_UNKNOWN_FORMAT;
  } else {
    try {
      const uint32_t n = QxGetU32At(m_header + 8);
      if (n > kQxMaxShortTermWords) FailLoad(LEX_INCONSISTENT_FILE);
      for (uint32_t i = 0; i < n; ++i) {
        auto word = std::unique_ptr<CQxLexiconWord>(new (std::nothrow) CQxLexiconWord());
        if (!word) FailLoad(LEX_MEMORY_EXHAUSTED);
        if (!(in >> *word)) FailLoad(LEX_READ_FAILURE);
        const uint16_t id = word->GetCtxEntryID();
        // The range is checked before IsFreeID and SetID use the id.
        if (!m_words->IsIDInRange(id)) FailLoad(LEX_ID_INVALID);
        if (!m_words->IsFreeID(id)) FailLoad(LEX_INCONSISTENT_FILE);
        m_words->SetID(id, word.release());  // from here Clear deletes it
        if (!m_index->InsertBack(id)) FailLoad(LEX_INCONSISTENT_FILE);  // the file must be strictly in spelling order
      }
    } catch (const CQxException& e) {
      code = static_cast<int32_t>(e.GetErrorCode());
    } catch (const std::bad_alloc&) {
      code = LEX_MEMORY_EXHAUSTED;
    }
  }
  // Drops the words read so far as well: if the third of five records fails, the first two go too.
  if (code != LEX_OK) Clear();
  return code;
}

std::ostream& operator<<(std::ostream& out, const CQxShortTermLexicon& lexicon) {
  if (int32_t code = lexicon.Save(out)) throw CQxSeriousException(code, "operator<<", kShortTermLexiconClass, "", "");
  return out;
}

std::istream& operator>>(std::istream& in, CQxShortTermLexicon& lexicon) {
  if (int32_t code = lexicon.Load(in)) throw CQxSeriousException(code, "operator>>", kShortTermLexiconClass, "", "");
  return in;
}
