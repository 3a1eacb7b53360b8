// Benchmark of the container operations in the inner loops of the language models and the
// recognizer: the bigram position search, chunked appends, incremental-manager allocate/free.
// Prints nanoseconds per operation; not a test (timings depend on the machine).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>

#include "containers/bigram_search.h"
#include "containers/chunk_scalar_value_list.h"
#include "containers/chunk_value_list.h"
#include "containers/inc_memory_manager.h"

namespace {

#pragma pack(push, 1)
// The fields add up to 2 + 2 + 4 + 4 = 12 bytes with no padding even unpacked, so the packing only
// lowers the alignment to 1.
struct Bigram {
  uint16_t id1, id2;
  uint32_t count, index;
  uint16_t EntryID1() const { return id1; }
  uint16_t EntryID2() const { return id2; }
};
#pragma pack(pop)

struct TreeNodeRecord {
  void* link;
  uint32_t score, word;
};

// Runs body once and divides the elapsed time by operations, which must therefore match the number
// of operations body really performs. Printing body's result keeps the compiler from dropping the
// measured work as unused.
template <class Body>
void Measure(const char* name, unsigned long operations, Body body) {
  auto start = std::chrono::steady_clock::now();
  uint64_t sink = body();
  double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-44s %12lu ops %10.2f ns/op  (%llu)\n", name, operations, ns / operations,
              static_cast<unsigned long long>(sink));
}

}  // namespace

// Sizes follow the real uses: session bigram lists and id lists of tens of thousands of entries,
// query word lists of thousands; chunked growth is linear, so far longer appends cost more per element.
int main() {
  const unsigned long kTable = 1000000, kLookups = 2000000, kAllocs = 5000000;
  const unsigned long kSession = 100000, kIds = 50000, kWords = 10000, kRounds = 40;

  CQxLMChunkScalarValueList<Bigram> table(0, 16384);
  table.Reallocate(kTable);
  for (unsigned long i = 0; i < kTable; ++i) {
    // Fills the table in ascending (id1, id2) order without duplicates: i = 123456 gives id1 123
    // and id2 456 * 7 = 3192. The largest id2, 999 * 7 = 6993, fits 16 bits.
    table.Elem(i) = Bigram{static_cast<uint16_t>(i / 1000), static_cast<uint16_t>(i % 1000 * 7), 1, 0};
  }
  // The fixed seed gives the same sequence of keys on every run.
  std::mt19937 random(1);
  CQxBigramSearch<Bigram> search(&table);
  Measure("CQxBigramSearch::FindPosition, 1M bigrams", kLookups, [&] {
    uint64_t sum = 0;
    for (unsigned long i = 0; i < kLookups; ++i) {
      // Every id1 drawn occurs in the table, but only multiples of 7 occur as id2, so about one
      // lookup in seven hits and the rest measure misses. Drawing the key is part of the time.
      Bigram key{static_cast<uint16_t>(random() % 1000), static_cast<uint16_t>(random() % 7000), 0, 0};
      sum += search.FindPosition(key, 0, table.Len() - 1);
    }
    return sum;
  });

  Measure("LM chunk list Append, 100k bigrams, chunk 16384", kSession * kRounds, [&] {
    uint64_t sum = 0;
    for (unsigned long round = 0; round < kRounds; ++round) {
      // A new list each round puts growth from empty, and the release, into the time; 100,000
      // entries need seven chunks of 16384.
      CQxLMChunkScalarValueList<Bigram> session(0, 16384);
      // The cast wraps id2 from i = 65536 on, so the entries are neither sorted nor unique; they
      // are only appended, not searched.
      for (unsigned long i = 0; i < kSession; ++i) session.Append(Bigram{1, static_cast<uint16_t>(i), 1, 0});
      sum += session.Len();
    }
    return sum;
  });

  Measure("chunk scalar list Append u16, 50k, chunk 1000", kIds * kRounds, [&] {
    uint64_t sum = 0;
    for (unsigned long round = 0; round < kRounds; ++round) {
      CQxChunkScalarValueList<unsigned short> ids(0, 1000);
      for (unsigned long i = 0; i < kIds; ++i) ids.Append(static_cast<unsigned short>(i));
      sum += ids.Length();
    }
    return sum;
  });

  Measure("chunk value list Append CQxString, 10k, chunk 1000", kWords * kRounds, [&] {
    uint64_t sum = 0;
    // Built once outside the loops, so the time per append does not include making the string from
    // its literal.
    const CQxString word("Wortschatz");
    for (unsigned long round = 0; round < kRounds; ++round) {
      CQxChunkValueList<CQxString> words(0, 1000);
      for (unsigned long i = 0; i < kWords; ++i) words.Append(word);
      sum += words.Length();
    }
    return sum;
  });

  // Declared outside the bodies because both of the following measurements use the same manager.
  CQxIncMemoryManager<TreeNodeRecord> manager;
  Measure("incremental manager Allocate+Free, n 1..12", kAllocs, [&] {
    uint64_t sum = 0;
    TreeNodeRecord* held[64] = {};
    unsigned long lengths[64] = {};
    for (unsigned long i = 0; i < kAllocs; ++i) {
      unsigned long slot = i % 64;
      // Free needs the length the block was allocated with, so the slot's old length is used
      // before the next line replaces it.
      if (held[slot] != nullptr) manager.Free(held[slot], lengths[slot]);
      // Successive blocks of one slot differ in length: slot 0 gets 1, 5, 9 and then 1 again, for
      // i = 0, 64, 128 and 192.
      lengths[slot] = 1 + i % 12;
      manager.Allocate(&held[slot], lengths[slot]);
      sum += reinterpret_cast<uintptr_t>(held[slot]) & 1;
    }
    // Frees the last block of each slot, so that every allocation is paired with one free.
    for (unsigned long slot = 0; slot < 64; ++slot) manager.Free(held[slot], lengths[slot]);
    return sum;
  });

  Measure("incremental manager Reallocate n -> n+1, 0..20", kAllocs / 20 * 20, [&] {
    uint64_t sum = 0;
    for (unsigned long round = 0; round < kAllocs / 20; ++round) {
      TreeNodeRecord* children = nullptr;
      // Grows one array a record at a time from null and length 0, ending at the 20 records that
      // the Free below names.
      for (unsigned long n = 0; n < 20; ++n) manager.Reallocate(&children, n, n + 1);
      sum += children != nullptr;
      manager.Free(children, 20);
    }
    return sum;
  });
  return 0;
}
