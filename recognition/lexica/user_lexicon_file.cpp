// The user-lexicon file and the whole-lexicon copy, both of which fill a fresh word pool:
// version header, parameters block, 256-byte body header, word-class records, then the words as
// three sections (8-byte records, scrambled spelling buffers, transcription buffers); marked words
// first, each run in spelling order. Older headerless bodies (formats 0x10000-0x30000) are read; the
// oldest only when its header counts no word classes, since it holds none.
#include <cstdlib>
#include <cstring>
#include <istream>
#include <new>
#include <ostream>
#include <string>

#include "recognition/lexica/byte_fields.h"
#include "recognition/lexica/string_scrambler.h"
#include "recognition/lexica/user_lexicon.h"

namespace {

constexpr const char* kDataName = "User Lexicon";
constexpr uint32_t kFileVersion = 1;
constexpr uint32_t kRecordSize = 8;
// LoadPreVersion picks the body reader by these values. A body in the scrambled format is read
// just like that of a current file.
constexpr uint32_t kOldestFormat = 0x10000, kPlainFormat = 0x20000, kScrambledFormat = 0x30000;

[[noreturn]] void Fail(int32_t code, const char* function = "Load") {
  throw CQxSeriousException(code, function, "CQxUserLexicon", "", "");
}

// Raw block from the C heap that the pool takes over; freed here unless released.
struct HeapBlock {
  void* p = nullptr;
  ~HeapBlock() { std::free(p); }
  // malloc may return null for size 0, which would look like exhausted memory, so an empty section
  // still gets one byte.
  void Allocate(uint32_t size) {
    p = std::malloc(size ? size : 1);
    if (!p) Fail(LEX_MEMORY_EXHAUSTED);
  }
  // Gives up ownership, so the destructor frees nothing. Pointers into the block must be taken
  // before this call, as p becomes null.
  void* Release() {
    void* q = p;
    p = nullptr;
    return q;
  }
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const CQxUserLexicon& lexicon) {
  if (int32_t code = lexicon.Save(out)) throw CQxSeriousException(code, "operator<<", "CQxUserLexicon", "", "");
  return out;
}

// Load reports some errors by code and throws others, such as a wrong file type. Codes become
// exceptions here, and thrown ones pass through unchanged.
std::istream& operator>>(std::istream& in, CQxUserLexicon& lexicon) {
  if (int32_t code = lexicon.Load(in)) throw CQxSeriousException(code, "operator>>", "CQxUserLexicon", "", "");
  return in;
}

// Writes the classes in rising id order and checks their number against the header's count, which
// tells the reader how many records follow. A mismatch is found only after the records are out. On
// success code is left alone, so the caller must preset it.
void CQxUserLexicon::WriteWordClasses(std::ostream& out, int32_t* code) const {
  const uint32_t expected = m_header.Get(Header::kClassCount);
  if (expected == 0) return;
  uint32_t written = 0;
  for (uint16_t c = 1; c < 256; ++c) {
    if (!m_classes->IsValidID(c)) continue;
    out << *m_classes->GetItem(c);
    ++written;
  }
  if (written != expected) *code = LEX_INCONSISTENT_FILE;
}

// Writes an all-zero body header first and seeks back to fill it in, because the section sizes are
// known only once the sections are written. The stream must therefore support tellp and seekp.
// After an error code the output may be incomplete.
int32_t CQxUserLexicon::Save(std::ostream& out) const {
  out << m_version;
  if (!out) return LEX_WRITE_FAILURE;
  m_parameters.Write(out);
  if (!out) return LEX_WRITE_FAILURE;
  try {
    LockVariants();
  } catch (const CQxException& e) {
    return static_cast<int32_t>(e.GetErrorCode());
  }
  const std::streampos header_position = out.tellp();
  const char zeros[sizeof(Header::bytes)] = {};
  out.write(zeros, sizeof(zeros));
  int32_t code = LEX_OK;
  WriteWordClasses(out, &code);
  if (code) return code;
  if (!out) return LEX_WRITE_FAILURE;

  // All three sections must walk the runs in this same order, as the reader pairs records,
  // spellings and transcriptions by position alone.
  const CQxSpellingIndex* runs[2] = {m_deletion_index.get(), m_index.get()};
  for (const CQxSpellingIndex* run : runs) {
    for (const uint16_t* p = run->Begin(); p != run->End(); ++p) {
      const CQxLexiconWord& word = *m_words->GetItem(*p);
      QxWriteU16(out, *p);
      QxWriteU16(out, word.GetDate());
      QxWriteU32(out, word.GetPackedWord());
    }
  }
  const std::streampos spellings_position = out.tellp();
  std::string scrambled;
  for (const CQxSpellingIndex* run : runs) {
    for (const uint16_t* p = run->Begin(); p != run->End(); ++p) {
      const CQxGrapheme& g = m_words->GetItem(*p)->GetGrapheme();
      // Scrambling works in place, so a copy is used and the lexicon's own spelling stays
      // readable. The length and the closing zero are not scrambled: "cat" takes 2 + 3 + 1 = 6
      // bytes.
      scrambled.assign(g.Text(), g.Length());
      ScrambleBuffer(scrambled.data(), g.Length());
      QxWriteU16(out, g.Length());
      out.write(scrambled.data(), static_cast<std::streamsize>(scrambled.size()));
      out.put('\0');
    }
  }
  const std::streampos transcriptions_position = out.tellp();
  for (const CQxSpellingIndex* run : runs)
    for (const uint16_t* p = run->Begin(); p != run->End(); ++p) out << m_words->GetItem(*p)->GetPhoneticVariants();
  const std::streampos end_position = out.tellp();
  if (!out) return LEX_WRITE_FAILURE;

  // Fields not set here, such as the class count, come from m_header. With spellings at 1000,
  // transcriptions at 1600 and the end at 2000, the two sizes become 600 and 400.
  Header header = m_header;
  header.Set(Header::kMagicOffset, Header::kMagic);
  header.Set(Header::kFormat, kFileVersion);
  header.Set(Header::kWordCount, m_deletion_index->Length() + m_index->Length());
  header.Set(Header::kSpellingSize, static_cast<uint32_t>(transcriptions_position - spellings_position));
  header.Set(Header::kTranscriptionSize, static_cast<uint32_t>(end_position - transcriptions_position));
  out.seekp(header_position);
  out.write(reinterpret_cast<const char*>(header.bytes), sizeof(header.bytes));
  out.seekp(end_position);
  return out ? LEX_OK : LEX_WRITE_FAILURE;
}

// Hands over to LoadPreVersion when the stream has no version header. A wrong type or version is
// thrown, while errors found in the body header or the body come back as codes.
int32_t CQxUserLexicon::Load(std::istream& in) {
  CQxVersionHeader version(0, "UnknownData");
  try {
    in >> version;
  } catch (const CQxSeriousException& e) {
    if (e.GetErrorCode() != kQxNoVersionHeader) throw;
    return LoadPreVersion(in);
  }
  if (version.GetDataName() != kDataName)
    throw CQxSeriousException(13, "operator>>", kDataName, "Wrong filetype", "");
  if (version.GetVersion() != kFileVersion)
    throw CQxSeriousException(13, "operator>>", kDataName, "Unknown file version", "");
  m_version = version;
  m_parameters.Read(in);
  if (!in) return LEX_READ_FAILURE;
  // LoadBody adds to the tables and demands free ids, so the old contents must be gone before it
  // runs.
  Clear();
  if (!QxReadRaw(in, m_header.bytes, sizeof(m_header.bytes))) return LEX_READ_FAILURE;
  if (m_header.Get(Header::kMagicOffset) != Header::kMagic) return LEX_WRONG_MAGIC;
  return LoadBody(in, true);
}

int32_t CQxUserLexicon::LoadPreVersion(std::istream& in) {
  Clear();
  if (!QxReadRaw(in, m_header.bytes, sizeof(m_header.bytes))) return LEX_READ_FAILURE;
  if (m_header.Get(Header::kMagicOffset) != Header::kMagic) return LEX_WRONG_MAGIC;
  switch (m_header.Get(Header::kFormat)) {
    case kOldestFormat: return LoadOldestBody(in);
    case kPlainFormat: return LoadBody(in, false);
    case kScrambledFormat: return LoadBody(in, true);
    default: return LEX_UNKNOWN_FORMAT;
  }
}

void CQxUserLexicon::LoadWordClasses(std::istream& in) {
  const uint32_t count = m_header.Get(Header::kClassCount);
  // Class ids run from 1 to 255 and each may occur once, so a larger count cannot be met.
  if (count > 255) Fail(LEX_INCONSISTENT_FILE, "LoadWordClasses");
  for (uint32_t i = 0; i < count; ++i) {
    CQxWordClass word_class;
    if (!(in >> word_class)) Fail(LEX_READ_FAILURE, "LoadWordClasses");
    const uint16_t id = word_class.GetCtxEntryID();
    if (id < 1 || id > 255) Fail(LEX_ID_INVALID, "LoadWordClasses");
    // A second class with the same id is refused instead of replacing the first. The table gets a
    // heap copy, since word_class ends with this pass of the loop.
    if (!m_classes->IsFreeID(id)) Fail(LEX_INCONSISTENT_FILE, "LoadWordClasses");
    m_classes->SetID(id, new CQxWordClass(word_class));
  }
}

// Failures raised inside are caught at the end, where the lexicon is cleared and a code returned,
// so a broken file does not leave half of its words behind.
int32_t CQxUserLexicon::LoadBody(std::istream& in, bool scrambled) {
  try {
    LoadWordClasses(in);
    const uint32_t n = m_header.Get(Header::kWordCount);
    const uint32_t spelling_size = m_header.Get(Header::kSpellingSize);
    const uint32_t transcription_size = m_header.Get(Header::kTranscriptionSize);
    if (n > kQxMaxUserWords) Fail(LEX_INCONSISTENT_FILE);
    // Summed in 64 bits, because two 32-bit section sizes can wrap together: 0xFFFFFFFF + 1 would
    // become 0 and pass the check.
    const uint64_t body_size = uint64_t{n} * kRecordSize + spelling_size + transcription_size;
    if (!QxStreamCanHold(in, body_size, 1)) Fail(LEX_READ_FAILURE);

    // Read first, growing with the data (a stream that cannot be measured may be shorter than its
    // header says); the pool's blocks are allocated from what arrived.
    std::string record_bytes, spelling_image, transcription_image;
    if (!QxReadBytes(in, n * kRecordSize, &record_bytes) || !QxReadBytes(in, spelling_size, &spelling_image) ||
        !QxReadBytes(in, transcription_size, &transcription_image))
      Fail(LEX_READ_FAILURE);
    HeapBlock spellings, transcriptions;
    spellings.Allocate(spelling_size);
    transcriptions.Allocate(transcription_size);
    std::memcpy(spellings.p, spelling_image.data(), spelling_size);
    std::memcpy(transcriptions.p, transcription_image.data(), transcription_size);
    spelling_image = std::string();
    transcription_image = std::string();

    // Release sets p to null, so these pointers are taken first. They stay valid after Adopt,
    // which keeps the blocks themselves and makes no copy.
    auto* spelling_bytes = static_cast<unsigned char*>(spellings.p);
    auto* transcription_bytes = static_cast<unsigned char*>(transcriptions.p);
    m_pool->Adopt(n, static_cast<char*>(spellings.Release()), static_cast<unsigned char*>(transcriptions.Release()),
                  transcription_size);
    const auto* record = reinterpret_cast<const unsigned char*>(record_bytes.data());
    uint32_t spelling_cursor = 0, transcription_cursor = 0;
    for (uint32_t i = 0; i < n; ++i, record += kRecordSize) {
      // Every buffer must lie within its section before it is used.
      if (spelling_size - spelling_cursor < 3) Fail(LEX_INCONSISTENT_FILE);
      // A buffer is a u16 length, the text and a zero byte, so at least 3 bytes. The checks
      // subtract from what remains, which cannot wrap because the cursor never passes the section
      // size. With 6 bytes left, length 3 fits (6 - 3 = 3) and length 4 fails.
      const uint32_t length = QxGetU16At(spelling_bytes + spelling_cursor);
      if (spelling_size - spelling_cursor - 3 < length || spelling_bytes[spelling_cursor + 2 + length] != 0)
        Fail(LEX_INCONSISTENT_FILE);
      const uint32_t variants_size = CQxPhoneticVariants::MeasureBuffer(
          transcription_bytes + transcription_cursor, transcription_size - transcription_cursor);
      if (variants_size == 0) Fail(LEX_INCONSISTENT_FILE);

      CQxLexiconWord& word = m_pool->Word(i);
      const uint16_t id = QxGetU16At(record);
      word.SetDate(QxGetU16At(record + 2));
      word.SetPackedWord(QxGetU32At(record + 4));
      m_pool->Lend(i, spelling_cursor, transcription_cursor);
      // Works directly in the pool's block, past the two length bytes, so the word that was lent
      // this buffer sees plain text. This must come before the word goes into an index, since
      // those are ordered by spelling.
      if (scrambled) UnscrambleBuffer(reinterpret_cast<char*>(spelling_bytes + spelling_cursor + 2), length);
      spelling_cursor += length + 3;
      transcription_cursor += variants_size;

      // The upper bound is exclusive: kQxFirstShortTermID itself is already refused. An id that is
      // taken fails the load too.
      if (id < kQxFirstWordID || id >= kQxFirstShortTermID) Fail(LEX_ID_INVALID);
      if (!m_words->IsFreeID(id)) Fail(LEX_INCONSISTENT_FILE);
      m_words->SetID(id, &word);
      Enter(&word, id);
      if (word.IsMarkedForDeletion()) {
        // A marked word may arrive out of order: when appending is refused, Insert looks for its
        // place. If that place then holds another id, the load fails.
        if (!m_deletion_index->InsertBack(id)) {
          const unsigned long place = m_deletion_index->Insert(id);
          if (m_deletion_index->Begin()[place] != id) Fail(LEX_INCONSISTENT_FILE);
        }
      } else if (!m_index->InsertBack(id)) {
        Fail(LEX_INCONSISTENT_FILE);  // the main run must be strictly in spelling order
      }
    }
    // Both sections must be used up exactly, so leftover bytes fail the load. With n = 0 the
    // cursors stay 0, and both sizes must be 0 as well.
    if (spelling_cursor != spelling_size || transcription_cursor != transcription_size) Fail(LEX_INCONSISTENT_FILE);
    return LEX_OK;
  } catch (const CQxException& e) {
    Clear();
    return static_cast<int32_t>(e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    Clear();
    return LEX_MEMORY_EXHAUSTED;
  }
}

// Unlike LoadBody, this allocates each word on its own instead of in the pool, and puts them all
// into the main index.
int32_t CQxUserLexicon::LoadOldestBody(std::istream& in) {
  try {
    const uint32_t n = m_header.Get(Header::kWordCount);
    if (n > kQxMaxUserWords) Fail(LEX_INCONSISTENT_FILE);
    // This form holds no word classes: a header that counts some could never be saved again.
    if (m_header.Get(Header::kClassCount) != 0) Fail(LEX_INCONSISTENT_FILE);
    for (uint32_t i = 0; i < n; ++i) {
      uint16_t id = 0, class_id = 0;
      uint32_t grammar_flag = 0, date = 0;
      CQxString spelling;
      CQxPhonemeSequenceList variants;
      QxReadU16(in, &id);
      QxReadU16(in, &class_id);
      QxReadU32(in, &grammar_flag);
      QxReadU32(in, &date);
      in >> spelling >> variants;
      if (!in) Fail(LEX_READ_FAILURE);
      if (id < kQxFirstWordID || id >= kQxFirstShortTermID) Fail(LEX_ID_INVALID);
      if (!m_words->IsFreeID(id)) Fail(LEX_INCONSISTENT_FILE);
      auto word = std::make_unique<CQxLexiconWord>(CQxGrapheme(spelling), variants);
      // The file has 32 bits for the date but a word takes 16, so only the low half is kept:
      // 0x12345 becomes 0x2345.
      word->SetDate(static_cast<uint16_t>(date));
      word->SetGrammarFlag(grammar_flag);
      // Values above 255 are outside the class id range and become 0: 300 gives 0, while 255
      // stays.
      word->SetClassID(class_id < 256 ? class_id : 0);
      m_words->SetID(id, word.get());
      CQxLexiconWord* raw = word.release();
      Enter(raw, id);
      if (!m_index->InsertBack(id)) {
        m_words->FreeID(id);
        delete raw;
        Fail(LEX_INCONSISTENT_FILE);  // the file must be strictly in spelling order
      }
    }
    return LEX_OK;
  } catch (const CQxException& e) {
    Clear();
    return static_cast<int32_t>(e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    Clear();
    return LEX_MEMORY_EXHAUSTED;
  }
}

// Assigning to itself must return early, because Clear would empty the source too. The old
// contents are dropped before copying starts, so a failed copy leaves this lexicon cleared, not as
// it was. Running out of memory reaches the caller as a CQxSeriousException.
CQxUserLexicon& CQxUserLexicon::operator=(const CQxUserLexicon& other) {
  if (this == &other) return *this;
  try {
    Clear();
    FillFromPool(other);
  } catch (const CQxException&) {
    Clear();
    throw;
  } catch (const std::bad_alloc&) {
    Clear();
    throw CQxSeriousException(LEX_MEMORY_EXHAUSTED, "operator=", "CQxUserLexicon", "", "");
  }
  return *this;
}

// Works in two passes over the other lexicon: the first adds up the buffer sizes, the second
// copies each word into blocks of just that size. It expects an already cleared lexicon and leaves
// cleaning up after a failure to operator=.
void CQxUserLexicon::FillFromPool(const CQxUserLexicon& other) {
  m_version = other.m_version;
  m_header = other.m_header;
  m_parameters = other.m_parameters;
  const uint32_t n = other.m_index->Length() + other.m_deletion_index->Length();
  m_header.Set(Header::kMagicOffset, Header::kMagic);
  m_header.Set(Header::kFormat, kFileVersion);
  m_header.Set(Header::kWordCount, n);
  for (uint16_t c = 1; c < 256; ++c)
    if (other.m_classes->IsValidID(c)) m_classes->SetID(c, new CQxWordClass(*other.m_classes->GetItem(c)));
  // Must come before the first use of the other lexicon's transcriptions, whose sizes and bytes
  // are read below.
  other.LockVariants();

  const CQxSpellingIndex* runs[2] = {other.m_index.get(), other.m_deletion_index.get()};
  uint32_t spelling_size = 0, transcription_size = 0;
  for (const CQxSpellingIndex* run : runs) {
    for (const uint16_t* p = run->Begin(); p != run->End(); ++p) {
      const CQxLexiconWord& word = *other.m_words->GetItem(*p);
      spelling_size += word.GetGrapheme().BinaryStoreSize();
      transcription_size += word.GetPhoneticVariants().BinaryStoreSize();
    }
  }
  m_header.Set(Header::kSpellingSize, spelling_size);
  m_header.Set(Header::kTranscriptionSize, transcription_size);
  HeapBlock spellings, transcriptions;
  spellings.Allocate(spelling_size);
  transcriptions.Allocate(transcription_size);
  auto* spelling_bytes = static_cast<char*>(spellings.p);
  auto* transcription_bytes = static_cast<unsigned char*>(transcriptions.p);
  m_pool->Adopt(n, static_cast<char*>(spellings.Release()), static_cast<unsigned char*>(transcriptions.Release()),
                transcription_size);

  // The index i is not reset between the runs, so it numbers all pool words: with 3 main words and
  // 1 marked word, the main ones get 0 to 2 and the marked one 3.
  uint32_t i = 0, spelling_cursor = 0, transcription_cursor = 0;
  for (const CQxSpellingIndex* run : runs) {
    for (const uint16_t* p = run->Begin(); p != run->End(); ++p, ++i) {
      const CQxLexiconWord& source = *other.m_words->GetItem(*p);
      const uint32_t g_size = source.GetGrapheme().BinaryStoreSize();
      const uint32_t v_size = source.GetPhoneticVariants().BinaryStoreSize();
      // The sizes are asked for a second time here, so this check keeps the copies below inside
      // the blocks sized by the first pass.
      if (spelling_size - spelling_cursor < g_size || transcription_size - transcription_cursor < v_size)
        Fail(LEX_INCONSISTENT_FILE, "operator=");
      // The length is stored low byte first: 300 is 0x012C and gives 0x2C, then 0x01. The spelling
      // is not scrambled, as this copy stays in memory.
      spelling_bytes[spelling_cursor] = static_cast<char>(source.GetGrapheme().Length() & 0xFF);
      spelling_bytes[spelling_cursor + 1] = static_cast<char>(source.GetGrapheme().Length() >> 8);
      std::memcpy(spelling_bytes + spelling_cursor + 2, source.GetGrapheme().Text(), g_size - 2);
      const unsigned char* variants = source.GetPhoneticVariants().StoreImage();
      if (variants)
        std::memcpy(transcription_bytes + transcription_cursor, variants, v_size);
      else
        transcription_bytes[transcription_cursor] = transcription_bytes[transcription_cursor + 1] = 0;
      CQxLexiconWord& word = m_pool->Word(i);
      word.SetDate(source.GetDate());
      word.SetPackedWord(source.GetPackedWord());
      m_pool->Lend(i, spelling_cursor, transcription_cursor);
      spelling_cursor += g_size;
      transcription_cursor += v_size;
      m_words->SetID(*p, &word);
      Enter(&word, *p);
      // The main run is walked in its index order, so appending keeps it sorted without a search.
      if (word.IsMarkedForDeletion())
        m_deletion_index->Insert(*p);
      else
        m_index->PushBack(*p);
    }
  }
  if (spelling_cursor != spelling_size || transcription_cursor != transcription_size)
    Fail(LEX_INCONSISTENT_FILE, "operator=");
}
