// The exports of Lemmora.dll over the process's one lexicon slot.
#include "background-lexicon/lemmora.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "background-lexicon/background_lexicon.h"
#include "background-lexicon/case_forms.h"

namespace {

// The slot. A static object, so unloading the library closes the lexicon as LemmoraFree does.
std::unique_ptr<CQxBackgroundLexicon> g_lexicon;

// Applied before ".BLD" is added, so the longest name tried has 254 characters.
constexpr std::size_t kMaxFileNameLength = 250;

// Tests only that the file opens for reading; the probe closes on return, and the content is
// checked later by Open.
bool CanOpen(const std::string& name) {
  std::ifstream probe(name, std::ios::binary);
  return probe.is_open();
}

// The forms of word tried in turn: as given, and for case retries lower-cased and capitalised.
std::vector<std::string> FormsOf(const char* word, bool case_retries) {
  // The order is a contract: LemmoraCheckWord turns the position of the matching form into its
  // result code. Repeats are kept, so "haus" gives "haus", "haus", "Haus", and a match on the
  // first is reported as found as given.
  std::vector<std::string> forms{word};
  if (case_retries) {
    forms.push_back(LowerCaseForm(word));
    forms.push_back(CapitalisedForm(word));
  }
  return forms;
}

// Finds the first form of word and reads its entry into buffer (none: an existence test).
int Read(const char* word, char* buffer, int entrySize, int maxEntries, bool case_retries) {
  // Callers must already have checked that a lexicon is open and that word is not null.
  try {
    std::size_t matched = 0;
    BldEntryLocation entry;
    const int found = g_lexicon->FindWord(FormsOf(word, case_retries), &matched, &entry);
    // Not found (1) and a bad bucket (-1) are passed on unchanged; a found word with a null buffer
    // ends here with 0, its entry block unread.
    if (found != QXLEMMORA_OK || buffer == nullptr) return found;
    return g_lexicon->ReadEntry(entry, buffer, entrySize, maxEntries);
  } catch (const std::bad_alloc&) {
    return QXLEMMORA_FAILURE;
  }
}

// Checks the arguments, clears the whole result area, then reads word by word into slot groups of
// equal size. With entrySize 20, maxEntries 5 and count 3, each list takes 100 bytes, 300 are
// cleared, and the lists start at 0, 100 and 200. A count of 0 clears nothing and returns 0.
int ReadList(const char* words, char* buffer, int count, int wordStride, int entrySize, int maxEntries,
             bool case_retries) {
  if (!g_lexicon) return QXLEMMORA_NO_LEXICON;
  if (words == nullptr || buffer == nullptr) return QXLEMMORA_FAILURE;
  // Negative sizes or a product beyond memory would make the clearing below write anywhere.
  if (count < 0 || entrySize < 0 || maxEntries < 0) return QXLEMMORA_FAILURE;
  const std::size_t list_size = static_cast<std::size_t>(entrySize) * static_cast<std::size_t>(maxEntries);
  std::size_t total = 0;
  if (__builtin_mul_overflow(list_size, static_cast<std::size_t>(count), &total) ||
      total > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
    return QXLEMMORA_FAILURE;
  }
  std::memset(buffer, 0, total);
  int result = QXLEMMORA_OK;
  for (int i = 0; i < count; ++i) {
    // wordStride is only the distance between word starts; each word must still end with its own
    // zero byte.
    const char* word = words + static_cast<std::ptrdiff_t>(i) * wordStride;
    const int one = Read(word, buffer + i * list_size, entrySize, maxEntries, case_retries);
    // Lists read before the failing word stay in the buffer.
    if (one != QXLEMMORA_OK && one != QXLEMMORA_NOT_FOUND) return one;
    // Once set, this stays the final result even if later words are found, unless a failure
    // returns first.
    if (one == QXLEMMORA_NOT_FOUND) result = QXLEMMORA_NOT_FOUND;
  }
  return result;
}

// The decimal number at the start of text, as far as it fits a signed 32-bit value.
int32_t LeadingNumber(const char* text) {
  // Leading spaces and a sign are accepted, and text without digits gives 0. Values beyond long
  // long come back as its limits, so the clamping below still holds.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The search is bounded to one text field, so strlen and strchr may run on the text only after
// this returns true.
bool IsTerminatedText(const unsigned char* text) { return std::memchr(text, 0, kBldTextSize) != nullptr; }

// Copies a stored text only when it is shorter than the record's array; else leaves the field empty.
void CopyText(const BldInformationBlock& block, std::size_t offset, char (&field)[QXLEMMORA_TEXT_SIZE]) {
  const unsigned char* text = block.data() + offset;
  if (IsTerminatedText(text)) {
    // The terminator lies within the 256 bytes, so the copy fits the field; bytes behind it keep
    // whatever the caller's record held.
    std::memcpy(field, text, std::strlen(reinterpret_cast<const char*>(text)) + 1);
  } else {
    field[0] = '\0';
  }
}

// Sets every field except libraryNumber, which LemmoraGetInfo has set before calling.
void FillInformation(const BldInformationBlock& block, LEMMORAINFO* info) {
  auto number = [&block](std::size_t offset) { return BldGetU32(block.data() + offset); };
  info->number1 = number(kBldInfoNumber1);
  info->number2 = number(kBldInfoNumber2);
  const unsigned char* version = block.data() + kBldInfoVersionText;
  info->versionMajor = 0;
  info->versionMinor = 0;
  if (IsTerminatedText(version)) {
    const char* text = reinterpret_cast<const char*>(version);
    info->versionMajor = LeadingNumber(text);
    // Parsing stops at the next non-digit, so "2.15.3" gives 2 and 15, and "2.05" gives 2 and 5.
    if (const char* dot = std::strchr(text, '.')) info->versionMinor = LeadingNumber(dot + 1);
  }
  CopyText(block, kBldInfoText1, info->text1);
  CopyText(block, kBldInfoText2, info->text2);
  CopyText(block, kBldInfoText3, info->text3);
  CopyText(block, kBldInfoText4, info->text4);
  CopyText(block, kBldInfoText5, info->text5);
  info->number3 = number(kBldInfoNumber3);
  info->fixedNumber = QXLEMMORA_FIXED_NUMBER;
  info->number4 = number(kBldInfoNumber4);
  info->number5 = number(kBldInfoNumber5);
  CopyText(block, kBldInfoText6, info->text6);
  info->checkWord = number(kBldInfoCheckWord);
  // Callers size buffers from these two; no entry block can need more.
  info->longestString = std::min(number(kBldInfoLongestString), kBldMaxStringLength);
  // The comparison is unsigned, so a stored 0xFFFFFFFF also becomes 255 rather than a negative
  // count.
  info->largestCount = std::min(number(kBldInfoLargestCount), kBldMaxStringsPerEntry);
  info->number6 = number(kBldInfoNumber6);
}

}  // namespace

// Works in two stages: finding a name that opens, which leaves the slot alone, then replacing the
// slot's lexicon.
LEMMORA_API int __cdecl LemmoraInstantiate(const char* fileName) {
  if (fileName == nullptr) return QXLEMMORA_FAILURE;
  try {
    // strnlen looks at no more than the first 250 bytes, so a longer name is cut rather than
    // refused.
    std::string name(fileName, strnlen(fileName, kMaxFileNameLength));
    if (!CanOpen(name)) {
      name += ".BLD";
      if (!CanOpen(name)) return QXLEMMORA_NO_LEXICON;
    }
    // Must come after the probes, or a missing file would cost the caller the lexicon already
    // open.
    g_lexicon.reset();
    std::unique_ptr<CQxBackgroundLexicon> lexicon(new (std::nothrow) CQxBackgroundLexicon);
    if (!lexicon) return QXLEMMORA_NO_LEXICON;
    if (!lexicon->Open(name)) return QXLEMMORA_FAILURE;
    // The slot takes the object only after Open has succeeded, so a filled slot means a checked
    // file; on failure the local pointer destroys it.
    g_lexicon = std::move(lexicon);
    return QXLEMMORA_OK;
  } catch (...) {
    // An exception at any step, even while the name is being built, leaves the slot empty.
    g_lexicon.reset();
    return QXLEMMORA_FAILURE;
  }
}

LEMMORA_API int __cdecl LemmoraFree() {
  g_lexicon.reset();
  return QXLEMMORA_OK;
}

LEMMORA_API int __cdecl LemmoraGetInfo(LEMMORAINFO* info) {
  if (info == nullptr) return QXLEMMORA_FAILURE;
  info->libraryNumber = QXLEMMORA_LIBRARY_NUMBER;
  if (!g_lexicon) return QXLEMMORA_NO_LEXICON;
  BldInformationBlock block;
  // The block is read into a local first, so after a failed read libraryNumber is the only field
  // of *info written.
  if (!g_lexicon->ReadInformation(&block)) return QXLEMMORA_FAILURE;
  FillInformation(block, info);
  return QXLEMMORA_OK;
}

// A null buffer is let through on purpose here, as an existence test; the CC variant refuses it.
LEMMORA_API int __cdecl LemmoraRead(const char* word, char* buffer, int entrySize, int maxEntries) {
  if (!g_lexicon) return QXLEMMORA_NO_LEXICON;
  if (word == nullptr) return QXLEMMORA_FAILURE;
  return Read(word, buffer, entrySize, maxEntries, false);
}

LEMMORA_API int __cdecl LemmoraReadCC(const char* word, char* buffer, int entrySize, int maxEntries) {
  if (!g_lexicon) return QXLEMMORA_NO_LEXICON;
  if (word == nullptr || buffer == nullptr) return QXLEMMORA_FAILURE;
  return Read(word, buffer, entrySize, maxEntries, true);
}

LEMMORA_API int __cdecl LemmoraReadList(const char* words, char* buffer, int count, int wordStride,
                                        int entrySize, int maxEntries) {
  // The lexicon and argument checks are made in ReadList, for both list exports.
  return ReadList(words, buffer, count, wordStride, entrySize, maxEntries, false);
}

LEMMORA_API int __cdecl LemmoraReadListCC(const char* words, char* buffer, int count, int wordStride,
                                          int entrySize, int maxEntries) {
  return ReadList(words, buffer, count, wordStride, entrySize, maxEntries, true);
}

LEMMORA_API int __cdecl LemmoraCheckWord(const char* word, char* spelling) {
  if (!g_lexicon) return QXLEMMORA_NO_LEXICON;
  if (word == nullptr) return QXLEMMORA_FAILURE;
  // Parallel to the order in FormsOf; a form added or moved there needs the same change here.
  static constexpr int kFormResults[] = {QXLEMMORA_OK, QXLEMMORA_FOUND_LOWER_CASE, QXLEMMORA_FOUND_CAPITALISED};
  try {
    // Kept in a local because matched is an index into it. For "HAUS" with only "Haus" stored, the
    // third form matches, matched is 2 and the result is 3.
    const std::vector<std::string> forms = FormsOf(word, true);
    std::size_t matched = 0;
    BldEntryLocation entry;
    const int found = g_lexicon->FindWord(forms, &matched, &entry);
    if (found != QXLEMMORA_OK) return found;
    // The matched form is the stored spelling byte for byte.
    if (spelling != nullptr) std::memcpy(spelling, forms[matched].c_str(), forms[matched].size() + 1);
    return kFormResults[matched];
  } catch (const std::bad_alloc&) {
    return QXLEMMORA_FAILURE;
  }
}
