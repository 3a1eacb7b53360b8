/*
 * Loads the whole stream into memory and walks its sections in file order with a bounds-checked
 * cursor, converting values to base-10 logarithms on the way. The bit-packed tables are first
 * measured and skipped, then the bigram entries are picked out by bit offset, using the index
 * ranges taken from the unigram records. The words come last and must match the unigram count.
 * Each failure leaves through Fail, possibly with the model partly filled.
 */
#include "data/english/trie_language_model.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr char kMagic[] = "Trie Language Model";
constexpr uint32_t kMaxOrder = 9;
// As many values as a 16-bit code can name, so a code read from an entry cannot run past its
// table.
constexpr uint64_t kQuantValues = 65536;
constexpr uint32_t kMiddleQuantBits = 32;
constexpr uint32_t kLongestQuantBits = 16;
// Multiplying by this turns a base-1.0001 logarithm into a base-10 one: -10000 becomes about
// -0.434.
const double kLog10Base = std::log10(1.0001);

// Bits needed to hold values up to max (0 for 0).
uint32_t RequiredBits(uint64_t max) {
  uint32_t bits = 0;
  // For 5 the loop passes 5, 2 and 1 before reaching 0, which gives 3 bits.
  for (; max != 0; max >>= 1) ++bits;
  return bits;
}

// Bytes of a bit-packed table of `entries` + 1 entries of `bits` bits, with the 8 bytes of slack the
// writer adds so that every entry can be read as one 64-bit word.
uint64_t TableBytes(uint64_t entries, uint32_t bits) { return ((entries + 1) * bits + 7) / 8 + 8; }

// A cursor over bytes it does not own, so the vector must outlive it. The reads and Skip check
// nothing themselves: call Has for the full length first.
class Reader {
 public:
  explicit Reader(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
  // Subtracting from the size, after checking that the position lies within it, avoids the
  // overflow that position + n could have for a huge n.
  bool Has(uint64_t n) const { return m_position <= m_bytes.size() && n <= m_bytes.size() - m_position; }
  uint64_t Position() const { return m_position; }
  void Skip(uint64_t n) { m_position += n; }
  uint32_t U32() {
    uint32_t v = 0;
    // Assembled byte by byte, so the result does not depend on the byte order of the machine.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_bytes[m_position + i]) << (8 * i);
    m_position += 4;
    return v;
  }
  float F32() {
    uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  unsigned char U8() { return m_bytes[m_position++]; }

 private:
  const std::vector<unsigned char>& m_bytes;
  uint64_t m_position = 0;
};

// `bits` (at most 32) bits at bit `offset` of a table starting at byte `start`; the caller has checked
// that the 8 bytes from the offset's byte lie inside the file.
uint32_t ReadBits(const std::vector<unsigned char>& bytes, uint64_t start, uint64_t offset, uint32_t bits) {
  uint64_t word = 0;
  const unsigned char* p = bytes.data() + start + offset / 8;
  // An entry may begin at up to bit 7 of its first byte, so 32 bits can reach across 39. Eight
  // bytes cover that. Offset 50, for example, starts at byte 6 and is shifted by 2.
  for (int i = 0; i < 8; ++i) word |= static_cast<uint64_t>(p[i]) << (8 * i);
  word >>= offset % 8;
  return static_cast<uint32_t>(word & ((uint64_t{1} << bits) - 1));
}

bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

}  // namespace

bool QxReadTrieLanguageModel(std::istream& in, QxTrieLanguageModel* model, std::string* error) {
  // The extra parentheses keep this from being parsed as a function declaration. Stream-buffer
  // iterators also keep whitespace bytes, which formatted reading would drop.
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Reader r(bytes);
  const uint64_t magic_size = std::strlen(kMagic);
  if (!r.Has(magic_size) || std::memcmp(bytes.data(), kMagic, magic_size) != 0) {
    return Fail(error, "not a trie language model (no magic)");
  }
  r.Skip(magic_size);
  if (!r.Has(1)) return Fail(error, "truncated before the order");
  const uint32_t order = r.U8();
  if (order < 1 || order > kMaxOrder) return Fail(error, "order " + std::to_string(order) + " out of range");
  if (!r.Has(4ull * order)) return Fail(error, "truncated in the counts");
  std::vector<uint64_t> counts(order);
  for (uint64_t& count : counts) count = r.U32();
  if (counts[0] == 0) return Fail(error, "no unigrams");

  // Quantisation tables: per middle order probability and back-off, then the longest order's probability.
  std::vector<float> quant;
  if (order >= 2) {
    // Order 3 has one middle order, so (1 * 2 + 1) * 65536 = 196608 values; order 2 has just the
    // last table.
    const uint64_t values = (order - 2) * 2 * kQuantValues + kQuantValues;
    if (!r.Has(4 + 4 * values)) return Fail(error, "truncated in the quantisation tables");
    r.Skip(4);
    quant.resize(values);
    for (float& v : quant) v = r.F32();
  }

  // The additional record closes the last word's range: the entries of word w run from next[w] up
  // to next[w + 1].
  const uint64_t unigram_records = counts[0] + 1;
  // Checked before the vectors are sized, so a false count cannot ask for far more memory than the
  // file justifies.
  if (!r.Has(12 * unigram_records)) return Fail(error, "truncated in the unigrams");
  std::vector<uint32_t> next(unigram_records);
  model->unigrams.assign(counts[0], QxTrieUnigram{});
  for (uint64_t i = 0; i < unigram_records; ++i) {
    const float probability = r.F32(), backoff = r.F32();
    next[i] = r.U32();
    if (i < counts[0]) model->unigrams[i] = {probability * kLog10Base, backoff * kLog10Base};
  }

  // The n-gram tables: middle orders 2 .. order - 1, then the longest order.
  const uint32_t word_bits = RequiredBits(counts[0]);
  std::vector<uint64_t> table_start(order + 1, 0), table_bits(order + 1, 0);
  uint64_t position = r.Position();
  for (uint32_t n = 2; n <= order; ++n) {
    // counts starts at order 1, so counts[n] is the size of order n + 1, into which a middle entry
    // points. With 5 words and 9 trigrams, a bigram entry takes 3 + 32 + 4 = 39 bits and a trigram
    // entry 3 + 16 = 19.
    const uint64_t bits = n < order ? word_bits + kMiddleQuantBits + RequiredBits(counts[n]) : word_bits + kLongestQuantBits;
    const uint64_t size = TableBytes(counts[n - 1], static_cast<uint32_t>(bits));
    if (!r.Has(size)) return Fail(error, "truncated in the order " + std::to_string(n) + " entries");
    table_start[n] = position;
    table_bits[n] = bits;
    r.Skip(size);
    position += size;
  }

  model->bigrams.clear();
  if (order >= 2) {
    model->bigrams.reserve(counts[1]);
    for (uint64_t w = 0; w < counts[0]; ++w) {
      // Ranges that do not decrease and end within the table keep each entry index below
      // counts[1], so ReadBits stays inside the bytes measured above.
      if (next[w] > next[w + 1] || next[w + 1] > counts[1]) {
        return Fail(error, "unigram " + std::to_string(w) + " points outside the bigram entries");
      }
      for (uint64_t e = next[w]; e < next[w + 1]; ++e) {
        const uint64_t offset = e * table_bits[2];
        const uint32_t history = ReadBits(bytes, table_start[2], offset, word_bits);
        // The bit field can hold more than the count allows: 5 words need 3 bits, which can also
        // say 7.
        if (history >= counts[0]) return Fail(error, "bigram entry " + std::to_string(e) + " names no word");
        // Middle entries carry (probability << 16 | back-off); longest entries the probability alone.
        const uint32_t code = order > 2 ? ReadBits(bytes, table_start[2], offset + word_bits, kMiddleQuantBits) >> 16
                                        : ReadBits(bytes, table_start[2], offset + word_bits, kLongestQuantBits);
        // The bigram probabilities are the first table in either case, since for order 2 the
        // factor (order - 2) makes the offset zero.
        const float value = quant[order > 2 ? code : (order - 2) * 2 * kQuantValues + code];
        model->bigrams.push_back({history, static_cast<uint32_t>(w), value * kLog10Base});
      }
    }
  }

  if (!r.Has(4)) return Fail(error, "truncated before the words");
  const uint64_t text_size = r.U32();
  if (!r.Has(text_size)) return Fail(error, "truncated in the words");
  model->words.clear();
  model->words.reserve(counts[0]);
  std::string word;
  for (uint64_t i = 0; i < text_size; ++i) {
    const unsigned char c = r.U8();
    if (c != 0) {
      word += static_cast<char>(c);
      continue;
    }
    model->words.push_back(word);
    word.clear();
  }
  // Leftover text means the last word lacks its zero byte. The count must match because bigrams
  // name words by their position.
  if (!word.empty() || model->words.size() != counts[0]) {
    return Fail(error, std::to_string(model->words.size()) + " words for " + std::to_string(counts[0]) + " unigrams");
  }
  return true;
}
