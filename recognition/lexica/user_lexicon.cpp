/*
 * Edits the words of a user lexicon in memory and keeps their shared records in step: the id
 * manager, the main and deletion indexes, the class table with its counts, and the word pool. An
 * edit usually looks the word up by id, makes its checks, and only then changes anything, so that
 * a refusal leaves the records as they were. Edits of spelling or transcriptions go through
 * WritableWord, which first copies a pool word out, while marks, dates, flags and class ids are
 * written in place. Words outside the pool are owned here and must be deleted by hand; pool words
 * live as long as the pool.
 */
#include "recognition/lexica/user_lexicon.h"

#include <cstring>

#include "recognition/lexica/byte_fields.h"

namespace {

constexpr const char* kUserLexiconClass = "CQxUserLexicon";
constexpr unsigned long kMainIndexGrowth = kQxMaxUserWords;
constexpr unsigned long kDeletionIndexGrowth = 1024;

// Being noreturn, this lets callers go on as if the check had passed, without a return of their
// own. SetClassID replaces the default class name.
[[noreturn]] void RaiseUserLexicon(int32_t code, const char* function, const char* class_name = kUserLexiconClass) {
  throw CQxWarningException(code, function, class_name, "", "");
}

// No word has a class (ids 0-255 stand for themselves) and no class has words.
void ResetClassTables(uint8_t* class_table, uint16_t* class_counts) {
  // There is one entry for each possible uint16_t, so any id can index the table without a range
  // check.
  std::memset(class_table, 0, 65536);
  for (int i = 0; i < 256; ++i) class_table[i] = static_cast<uint8_t>(i);
  std::memset(class_counts, 0, 256 * sizeof(uint16_t));
}

}  // namespace

// The offset counts bytes, and four are read from there, so 252 is the last usable one.
uint32_t CQxUserLexicon::Header::Get(uint32_t offset) const { return QxGetU32At(bytes + offset); }

void CQxUserLexicon::Header::Set(uint32_t offset, uint32_t value) { QxPutU32At(bytes + offset, value); }

// The deletion index reads spellings through m_words, which belongs to the base class and
// therefore exists before these members are built. The two plain arrays are allocated without
// throwing, so a failure shows up as a null pointer and is raised in the body as the lexicon's own
// exception.
CQxUserLexicon::CQxUserLexicon()
    : CQxCtxLexicon(kQxFirstWordID, kQxFirstShortTermID, kQxMaxUserWords, kMainIndexGrowth),
      m_version(1, "User Lexicon"),
      m_class_table(new (std::nothrow) uint8_t[65536]),
      m_class_counts(new (std::nothrow) uint16_t[256]),
      m_pool(std::make_unique<CQxWordPool>()),
      m_silence(std::make_unique<CQxSilenceEntry>()),
      m_classes(std::make_unique<CQxIDManager<CQxWordClass>>(1, 256)),
      m_deletion_index(
          std::make_unique<CQxSpellingIndex>(CQxIDGraphemeMap<CQxLexiconWord>(m_words.get()), 0, kDeletionIndexGrowth)) {
  if (!m_class_table || !m_class_counts)
    throw CQxSeriousException(LEX_MEMORY_EXHAUSTED, "CQxUserLexicon", "CQxUserLexcion", "", "");
  ResetClassTables(m_class_table.get(), m_class_counts.get());
}

// The delegated constructor has finished before the assignment starts, so if the assignment
// raises, the destructor still runs and releases what was built.
CQxUserLexicon::CQxUserLexicon(const CQxUserLexicon& other) : CQxUserLexicon() { *this = other; }

CQxUserLexicon::~CQxUserLexicon() {
  // This has to run in the body, while the indexes, the id manager and the pool still exist,
  // because all of them are needed to find the words.
  DeleteWordsOutsidePool();
  m_classes->DeleteAll();
}

// Each word is in exactly one of the two indexes, so walking both reaches every word once and
// deletes none twice. Pool words are skipped because their memory belongs to the pool.
void CQxUserLexicon::DeleteWordsOutsidePool() {
  for (CQxSpellingIndex* index : {m_index.get(), m_deletion_index.get()}) {
    for (const uint16_t* p = index->Begin(); p != index->End(); ++p) {
      CQxLexiconWord* word = m_words->GetItem(*p);
      if (!m_pool->IsPoolWord(word)) delete word;
    }
  }
}

void CQxUserLexicon::Clear() {
  // Comes first because it needs the indexes, the ids and the pool as they were; emptying any of
  // these earlier would lose track of the separately allocated words.
  DeleteWordsOutsidePool();
  m_pool->Free();
  m_words->FreeAll();
  m_index->Empty();
  m_deletion_index->Empty();
  m_classes->DeleteAll();
  ResetClassTables(m_class_table.get(), m_class_counts.get());
  m_header = Header();
}

// Records the id in the word and its class in the table and counts. The id manager and the
// spelling index are left to the caller. Class 0 means no class and is not counted.
void CQxUserLexicon::Enter(CQxLexiconWord* word, uint16_t id) {
  word->SetCtxEntryID(id);
  const uint16_t class_id = word->GetClassID();
  m_class_table[id] = static_cast<uint8_t>(class_id);
  if (class_id != 0) ++m_class_counts[class_id];
}

// The deletion mark decides, so ask before changing it: the word must be removed from the index it
// is in now.
CQxSpellingIndex& CQxUserLexicon::IndexOf(const CQxLexiconWord& word) const {
  return word.IsMarkedForDeletion() ? *m_deletion_index : *m_index;
}

// Anyone holding an earlier reference to the word still sees the pool's version after this call,
// so edits must go through the returned reference. The indexes hold ids, not pointers, and need no
// update.
CQxLexiconWord& CQxUserLexicon::WritableWord(uint16_t id, const char* function) {
  CQxLexiconWord& word = ValidWord(id, function, kUserLexiconClass);
  if (!m_pool->IsPoolWord(&word)) return word;
  // The copy takes the transcriptions along, so they must be in memory before it is made.
  LockVariants();
  auto* copy = new CQxLexiconWord(word);
  m_words->ResetID(id, copy);
  return *copy;
}

int32_t CQxUserLexicon::AddEntry(uint16_t& id, const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list,
                                 uint16_t class_id) {
  unsigned long position = 0;
  // Only the main index is searched, so the spelling of a marked word can be added again. A failed
  // search leaves the insertion place in position, which stays right until the Insert below
  // because nothing touches the index in between.
  if (m_index->Find(grapheme, position)) return LEX_SPELLING_PRESENT;
  // The class table has one byte per word, where 256 would be stored as 0.
  if (class_id >= 256) return LEX_CLASS_ID_TOO_LARGE;
  if (int32_t code = CheckEntry(grapheme, list)) return code;
  auto word = std::make_unique<CQxLexiconWord>(grapheme, list);
  word->SetClassID(class_id);
  uint16_t new_id = 0;
  // Until an id is assigned the unique_ptr owns the word, so running out of ids frees it again.
  if (!m_words->AssignID(&new_id, word.get())) return LEX_NO_FREE_ID;
  CQxLexiconWord* raw = word.release();
  Enter(raw, new_id);
  m_index->Insert(new_id, position);
  id = new_id;
  return LEX_OK;
}

int32_t CQxUserLexicon::AddEntryWithID(uint16_t id, const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list,
                                       uint16_t class_id) {
  // The range is tested first, so IsFreeID is asked only about ids the manager covers.
  if (!m_words->IsIDInRange(id) || !m_words->IsFreeID(id)) return LEX_SPELLING_PRESENT;
  unsigned long position = 0;
  if (m_index->Find(grapheme, position)) return LEX_SPELLING_PRESENT;
  auto word = std::make_unique<CQxLexiconWord>(grapheme, list);
  word->SetClassID(class_id);
  m_words->SetID(id, word.get());
  Enter(word.release(), id);
  m_index->Insert(id, position);
  return LEX_OK;
}

int32_t CQxUserLexicon::AddLexiconEntry(const CQxGrapheme& grapheme, const CQxPhonemeSequenceList& list,
                                        uint16_t& id) {
  return AddEntry(id, grapheme, list, 0);
}

void CQxUserLexicon::DeleteEntry(uint16_t id) {
  CQxLexiconWord& word = ValidWord(id, "DeleteEntry", kUserLexiconClass);
  // Must come while the word is alive, because its mark tells which index holds it.
  IndexOf(word).Remove(id);
  const uint16_t class_id = m_class_table[id];
  m_class_table[id] = 0;
  if (class_id != 0) --m_class_counts[class_id];
  // For a pool word only the id is given back; its memory stays with the pool.
  if (!m_pool->IsPoolWord(&word)) delete &word;
  m_words->FreeID(id);
}

int32_t CQxUserLexicon::MarkForDeletion(uint16_t id) {
  CQxLexiconWord& word = ValidWord(id, "MarkForDeletion", kUserLexiconClass);
  // This check precedes the one for an existing mark, so a marked word that was given flags later
  // is refused and not reported as done.
  if (word.GetClassID() != 0 || word.GetFlags() != 0) return LEX_CANNOT_MARK;
  if (word.IsMarkedForDeletion()) return LEX_OK;
  unsigned long position = 0;
  // A second marked word of one spelling would not fit the deletion index.
  if (m_deletion_index->Find(word.GetGrapheme(), position)) return LEX_CANNOT_MARK;
  m_index->Remove(id);
  word.MarkForDeletion(1);
  // The position comes from the search in the deletion index above and is still right, because
  // only the main index has changed since.
  m_deletion_index->Insert(id, position);
  return LEX_OK;
}

void CQxUserLexicon::UpdateDate(uint16_t id) {
  if (m_words->IsValidID(id) && m_words->GetItem(id)) m_words->GetItem(id)->UpdateDate();
}

// Works in two passes: the first counts the new sequences without changing anything, the second
// appends them. With 15 variants {1} to {15} and the list {1}, {2}, {16}, one is new and 15 + 1 =
// 16 still fits.
int32_t CQxUserLexicon::AddPhoneticTranscription(uint16_t id, const CQxPhonemeSequenceList& list) {
  CQxLexiconWord& word = ValidWord(id, "AddPhoneticTranscription", kUserLexiconClass);
  LockVariants();
  if (list.Length() == 0) return LEX_EMPTY_TRANSCRIPTION_LIST;
  if (list.Length() > kQxMaxVariants) return LEX_TOO_MANY_VARIANTS;
  uint32_t added = 0;
  for (unsigned long i = 0; i < list.Length(); ++i) {
    const CQxPhonemeSequence& seq = *list.Get(i);
    if (seq.Length() == 0) return LEX_EMPTY_TRANSCRIPTION;
    uint16_t variant = 0;
    bool earlier = false;  // the list may hold one sequence twice
    // Compares with the earlier part of the list, so that a new sequence given twice is counted
    // once.
    for (unsigned long k = 0; k < i && !earlier; ++k) earlier = *list.Get(k) == seq;
    if (!earlier && !word.FindPhoneticVariant(variant, seq)) ++added;
  }
  if (word.GetNumberVariants() + added > kQxMaxVariants) return LEX_TOO_MANY_VARIANTS;
  // With nothing new the word can stay in the pool, uncopied.
  if (added == 0) return LEX_OK;
  CQxLexiconWord& writable = WritableWord(id, "AddPhoneticTranscription");
  for (unsigned long i = 0; i < list.Length(); ++i) {
    uint16_t variant = 0;
    // Searching again before each append also catches a sequence that this loop has just added.
    if (!writable.FindPhoneticVariant(variant, *list.Get(i))) writable.AddPhoneticVariant(*list.Get(i));
  }
  return LEX_OK;
}

int32_t CQxUserLexicon::ChangePhoneticTranscription(uint16_t id, uint16_t variant, const CQxPhonemeSequence& seq) {
  CQxLexiconWord& word = ValidWord(id, "ChangePhoneticTranscription", kUserLexiconClass);
  LockVariants();
  if (seq.Length() == 0) return LEX_EMPTY_TRANSCRIPTION;
  // A variant past the end gives LEX_TOO_MANY_VARIANTS here, whereas DeletePhoneticTranscription
  // gives LEX_VARIANT_OUT_OF_RANGE.
  if (variant >= word.GetNumberVariants()) return LEX_TOO_MANY_VARIANTS;
  WritableWord(id, "ChangePhoneticTranscription").ChangePhoneticVariant(variant, seq);
  return LEX_OK;
}

int32_t CQxUserLexicon::ChangePhoneticTranscription(uint16_t id, const CQxPhonemeSequence& old_seq,
                                                    const CQxPhonemeSequence& new_seq) {
  uint16_t variant = 0;
  // A word without the old sequence is reported as LEX_EMPTY_TRANSCRIPTION_LIST.
  if (!GetPhoneticVariantID(variant, id, old_seq)) return LEX_EMPTY_TRANSCRIPTION_LIST;
  return ChangePhoneticTranscription(id, variant, new_seq);
}

int32_t CQxUserLexicon::ReplacePhoneticTranscription(uint16_t id, const CQxPhonemeSequenceList& list) {
  ValidWord(id, "ReplacePhoneticTranscription", kUserLexiconClass);
  if (list.Length() == 0) return LEX_EMPTY_TRANSCRIPTION_LIST;
  if (list.Length() > kQxMaxVariants) return LEX_TOO_MANY_VARIANTS;
  // The whole list is checked before WritableWord, so a refused list neither alters the word nor
  // copies it.
  for (unsigned long i = 0; i < list.Length(); ++i)
    if (list.Get(i)->Length() == 0) return LEX_EMPTY_TRANSCRIPTION;
  WritableWord(id, "ReplacePhoneticTranscription").ReplacePhoneticVariant(list);
  return LEX_OK;
}

int32_t CQxUserLexicon::DeletePhoneticTranscription(uint16_t id, uint16_t variant) {
  CQxLexiconWord& word = ValidWord(id, "DeletePhoneticTranscription", kUserLexiconClass);
  LockVariants();
  if (variant >= word.GetNumberVariants()) return LEX_VARIANT_OUT_OF_RANGE;
  // A word must keep at least one transcription. The range check comes first, so for a word with a
  // single variant, variant 0 ends here and variant 1 is already out of range.
  if (word.GetNumberVariants() < 2) return LEX_TOO_MANY_VARIANTS;
  WritableWord(id, "DeletePhoneticTranscription").DeletePhoneticVariant(variant);
  return LEX_OK;
}

int32_t CQxUserLexicon::ChangeGrapheme(uint16_t id, CQxGrapheme grapheme) {
  unsigned long position = 0;
  if (m_index->Find(grapheme, position)) return LEX_SPELLING_PRESENT;
  CQxLexiconWord& word = ValidWord(id, "ChangeGrapheme", kUserLexiconClass);
  CQxSpellingIndex& index = IndexOf(word);
  if (&index == m_deletion_index.get() && m_deletion_index->Find(grapheme, position)) return LEX_SPELLING_PRESENT;
  // The index is ordered by spelling, so the word has to leave it before the spelling changes.
  index.Remove(id);
  CQxLexiconWord& writable = WritableWord(id, "ChangeGrapheme");
  writable.SetGrapheme(grapheme);
  // The position found above no longer holds after the removal. With "a" and "b" stored, "c"
  // belongs at position 2, but once "a" is gone it belongs at 1, so Insert looks for the place
  // itself.
  index.Insert(id);
  return LEX_OK;
}

uint32_t CQxUserLexicon::SetGrammarFlag(const CQxGrapheme& grapheme, uint32_t flag) {
  uint16_t id = 0;
  if (!m_index->Find(grapheme, id)) return 0;
  m_words->GetItem(id)->SetGrammarFlag(flag);
  return 1;
}

uint32_t CQxUserLexicon::GetGrammarFlag(const CQxGrapheme& grapheme) const {
  uint16_t id = 0;
  if (!m_index->Find(grapheme, id)) RaiseUserLexicon(LEX_SPELLING_UNKNOWN, "GetGrammarFlag");
  return m_words->GetItem(id)->GetGrammarFlag();
}

void CQxUserLexicon::SetGrammarFlag(uint16_t id, uint32_t flag) {
  ValidWord(id, "SetGrammarFlag", kUserLexiconClass).SetGrammarFlag(flag);
}

uint32_t CQxUserLexicon::GetGrammarFlag(uint16_t id) const {
  return ValidWord(id, "GetGrammarFlag", kUserLexiconClass).GetGrammarFlag();
}

void CQxUserLexicon::SetClassID(uint16_t id, uint16_t class_id) {
  if (!m_words->IsValidID(id) || !m_words->GetItem(id)) RaiseUserLexicon(LEX_ID_INVALID, "Unknown", "Unknown");
  if (class_id >= 256) RaiseUserLexicon(LEX_CLASS_ID_TOO_LARGE, "Unknown", "Unknown");
  CQxLexiconWord& word = *m_words->GetItem(id);
  const uint16_t old_class = word.GetClassID();
  // Moving a word from class 3 to 4 takes one from the first count and adds one to the second.
  // Setting the same class again leaves the count as it was.
  if (old_class != 0) --m_class_counts[old_class];
  word.SetClassID(class_id);
  m_class_table[id] = static_cast<uint8_t>(class_id);
  if (class_id != 0) ++m_class_counts[class_id];
}

int32_t CQxUserLexicon::AddWordClassEntry(uint16_t class_id, const CQxString& name, uint32_t flag) {
  if (class_id < 1 || class_id > 255) return LEX_ID_INVALID;
  const uint16_t attributes = flag ? 1 : 0;
  // An existing entry is updated in place, so the stored class count grows only for a new one.
  if (m_classes->IsValidID(class_id)) {
    CQxWordClass* existing = m_classes->GetItem(class_id);
    existing->SetClassName(name);
    existing->SetClassAttributes(attributes);
    return LEX_OK;
  }
  // The object now belongs to m_classes and is freed by DeleteItem or DeleteAll.
  m_classes->SetID(class_id, new CQxWordClass(class_id, name, attributes));
  m_header.Set(Header::kClassCount, m_header.Get(Header::kClassCount) + 1);
  return LEX_OK;
}

// A class without an entry also gives LEX_OK. Words that carry the class id keep it, as only the
// name entry goes.
int32_t CQxUserLexicon::DeleteWordClassEntry(uint16_t class_id) {
  if (class_id < 1 || class_id > 255) return LEX_ID_INVALID;
  if (m_classes->IsValidID(class_id)) {
    m_classes->DeleteItem(class_id);
    m_header.Set(Header::kClassCount, m_header.Get(Header::kClassCount) - 1);
  }
  return LEX_OK;
}

int32_t CQxUserLexicon::GetWordClassInfo(uint16_t class_id, CQxString& name, uint32_t& flag) const {
  if (class_id < 1 || class_id > 255) return LEX_ID_INVALID;
  if (m_classes->IsValidID(class_id)) {
    const CQxWordClass* c = m_classes->GetItem(class_id);
    name = c->GetClassName();
    flag = c->GetClassAttributes() & 1;
  } else {
    // A class without an entry is no error: the caller gets an empty name and flag 0, never
    // leftovers from before the call.
    name.Empty();
    flag = 0;
  }
  return LEX_OK;
}

uint32_t CQxUserLexicon::GetNumberWordClasses() const {
  uint32_t n = 0;
  for (int c = 0; c < 256; ++c) n += m_class_counts[c] != 0;
  return n;
}

void CQxUserLexicon::GetAllClassIDs(CQxChunkScalarValueList<uint16_t>& class_ids) const {
  class_ids.Clear();
  // Ids come out in ascending order. The counter must be wider than a byte, because the loop ends
  // only when it reaches 256.
  for (uint16_t c = 0; c < 256; ++c)
    if (m_class_counts[c] != 0) class_ids.Append(c);
}

void CQxUserLexicon::SetFlags(uint16_t id, uint32_t flags) {
  CQxLexiconWord& word = ValidWord(id, "SetFlags", "CQxCtxLexicon");
  constexpr uint32_t kBit22 = 1u << 22;
  // Items are updated only for nonzero flags that leave bit 22 as it is in the word. Going from 1
  // << 20 to 1 << 23 passes, since the bit is clear in both; going to 1 << 22 does not.
  if (m_format_data && flags != 0 && (flags & kBit22) == (word.GetFlags() & kBit22)) {
    // The list is edited as a local copy and handed back as a whole by SetFormatItemList below.
    CQxTextFormatItemList items = m_format_data->GetFormatItemList();
    bool matched = false;
    for (unsigned long i = 0; i < items.Length() && !matched; ++i) {
      if (GetCtxEntryID(CQxGrapheme(items.Get(i).GetSpelling())) == id) {
        items.Get(i).SetFlags(flags);
        matched = true;
      }
    }
    if (!matched) items.Append(CQxTextFormatItem(CQxString(word.GetGrapheme().Text()), flags));
    m_format_data->SetFormatItemList(items);
  }
  // Comes last, since the test above compares with the old flags.
  word.SetFlags(flags);
}

void CQxUserLexicon::AttachTextFormattor(CQxTextFormatData* data) {
  if (!data) {
    m_format_data = nullptr;
    return;
  }
  // The first attached data stays in force until a null pointer detaches it; further calls are
  // ignored.
  if (m_format_data) return;
  m_format_data = data;
  // Clears the flags of the unmarked words. Zero flags never reach the items in SetFlags, so the
  // data just attached is not altered by this.
  for (const uint16_t* p = m_index->Begin(); p != m_index->End(); ++p)
    if (m_words->GetItem(*p)->GetFlags() != 0) SetFlags(*p, 0);
  const CQxTextFormatItemList& items = data->GetFormatItemList();
  for (unsigned long i = 0; i < items.Length(); ++i) {
    const uint16_t id = GetCtxEntryID(CQxGrapheme(items.Get(i).GetSpelling()));
    // Sets the flags on the word directly. Going through the lexicon's SetFlags would write the
    // item list back while it is being walked.
    if (id != 0) m_words->GetItem(id)->SetFlags(items.Get(i).GetFlags());
  }
}

// Fills in a copy, so m_header itself stays unchanged. The magic and format are supplied only
// where they are still 0, while both counts are replaced by current ones; the class count is the
// number of classes that have words.
CQxUserLexicon::Header CQxUserLexicon::GetHeader() const {
  Header header = m_header;
  if (header.Get(Header::kMagicOffset) == 0) header.Set(Header::kMagicOffset, Header::kMagic);
  if (header.Get(Header::kFormat) == 0) header.Set(Header::kFormat, 1);
  header.Set(Header::kWordCount, m_index->Length());
  header.Set(Header::kClassCount, GetNumberWordClasses());
  return header;
}

void CQxUserLexicon::UpdateHeader(const Header& header) {
  std::memcpy(m_header.bytes + Header::kCallerField, header.bytes + Header::kCallerField, 4);
  std::memcpy(m_header.bytes + Header::kCallerText, header.bytes + Header::kCallerText,
              Header::kCallerTextEnd - Header::kCallerText);
  // Byte 55 is the last of the text field, so at most 15 characters of the caller's text survive.
  m_header.bytes[Header::kCallerTextEnd - 1] = 0;
}

// The state is a plain switch and not a count, so a single UnlockVariants undoes any number of
// these calls.
void CQxUserLexicon::LockVariants() const {
  if (!m_pool->InMemory()) m_pool->Swap(0);
}

void CQxUserLexicon::UnlockVariants() const {
  if (m_pool->InMemory()) m_pool->Swap(1);
}

uint32_t CQxUserLexicon::IsReorganizationUseful() const {
  // Marked words count too, since they still hold ids. The comparison is strict: with a threshold
  // of 100, 100 words give 0 and 101 give 1.
  return m_parameters.GetUpperLexiconTreshold() < m_index->Length() + m_deletion_index->Length() ? 1 : 0;
}
