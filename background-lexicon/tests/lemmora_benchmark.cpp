// Benchmark (not a test): open time of the English background lexicon and single-word look-ups per
// second through LemmoraRead, over the pronouncing dictionary's words and as many absent words.
// Usage: lemmora_benchmark [lexicon without extension] [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "background-lexicon/lemmora.h"
#include "background-lexicon/tools/pronouncing_dictionary.h"
#include "platform/basalk.h"

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  const std::string lexicon = argc > 1 ? argv[1] : (QxGetProgramFolder() + "US_ENGLI").str();
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  std::ifstream dictionary(QX_ENGLISH_DICTIONARY_PATH);
  std::vector<CQxBldWord> words;
  std::string error;
  // The word list is loaded before either clock starts, so parsing the dictionary counts in
  // neither figure.
  if (!ReadPronouncingDictionary(dictionary, &words, &error)) {
    std::fprintf(stderr, "cannot read %s: %s\n", QX_ENGLISH_DICTIONARY_PATH, error.c_str());
    return 1;
  }
  const auto open_start = Clock::now();
  if (LemmoraInstantiate(lexicon.c_str()) != QXLEMMORA_OK) {
    std::fprintf(stderr, "cannot open %s\n", lexicon.c_str());
    return 1;
  }
  const double open_ms = std::chrono::duration<double, std::milli>(Clock::now() - open_start).count();
  LEMMORAINFO info{};
  LemmoraGetInfo(&info);
  // One byte is added for the terminator. With the largest count plus one slots, no entry within
  // the reported limits can fail for lack of room, so a miss in the count below means the word is
  // not there.
  const int entrySize = static_cast<int>(info.longestString) + 1;
  const int maxEntries = static_cast<int>(info.largestCount) + 1;
  std::vector<char> buffer(entrySize * maxEntries);
  // The count of hits is printed at the end, which also keeps the results of the look-ups in use.
  long long found = 0, lookups = 0;
  const auto start = Clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (const CQxBldWord& w : words) {
      // The comparison yields 0 or 1 and is added directly. If the dictionary's words are all in
      // the lexicon and the suffixed ones are not, found ends as half of lookups.
      found += LemmoraRead(w.spelling.c_str(), buffer.data(), entrySize, maxEntries) == QXLEMMORA_OK;
      // This string is built inside the timed span, so its cost is part of the reported rate.
      const std::string absent = w.spelling + "qx";
      found += LemmoraRead(absent.c_str(), buffer.data(), entrySize, maxEntries) == QXLEMMORA_OK;
      lookups += 2;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("open: %.1f ms\nlook-ups: %lld in %.2f s, %.0f per second (%lld found)\n", open_ms, lookups,
              seconds, lookups / seconds, found);
  LemmoraFree();
  return 0;
}
