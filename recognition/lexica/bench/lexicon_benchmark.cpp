// Times building, saving and loading a user lexicon of 60,000 words (a benchmark, not a test).
// Usage: lexica_benchmark [folder]  (the lexicon file is written there, default: the temp folder)
#include <chrono>
#include <cstdio>
#include <fstream>

#include "platform/basalk.h"
#include "recognition/lexica/user_lexicon.h"

namespace {

constexpr uint32_t kWords = 60000;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const CQxString folder = argc > 1 ? CQxString(argv[1]) + CQxString("\\") : TheOS().GetTempDirectoryName();
  const CQxString path = folder + CQxString("lexica-benchmark.ulx");

  auto start = std::chrono::steady_clock::now();
  CQxUserLexicon lexicon;
  char spelling[32];
  for (uint32_t i = 0; i < kWords; ++i) {
    // Spellings of 6 to 12 letters and two transcriptions of 5 and 7 phonemes, about a dictionary's size.
    std::snprintf(spelling, sizeof(spelling), "%c%05uword%.*s", 'a' + i % 26, i, static_cast<int>(i % 7), "suffixes");
    CQxPhonemeSequenceList variants;
    signed char codes[7];
    for (int k = 0; k < 7; ++k) codes[k] = static_cast<signed char>(2 + (i + 3 * k) % 39);
    variants.AppendCopy(CQxPhonemeSequence(codes, 5));
    variants.AppendCopy(CQxPhonemeSequence(codes, 7));
    uint16_t id = 0;
    if (lexicon.AddEntry(id, spelling, variants, 0) != 0) {
      std::printf("adding %s failed\n", spelling);
      return 1;
    }
  }
  const double build_ms = MillisecondsSince(start);

  start = std::chrono::steady_clock::now();
  {
    std::ofstream out(path.GetText(), std::ios::binary | std::ios::trunc);
    if (lexicon.Save(out) != 0 || !out.flush()) {
      std::printf("save failed\n");
      return 1;
    }
  }
  const double save_ms = MillisecondsSince(start);

  start = std::chrono::steady_clock::now();
  CQxUserLexicon loaded;
  {
    std::ifstream in(path.GetText(), std::ios::binary);
    if (loaded.Load(in) != 0) {
      std::printf("load failed\n");
      return 1;
    }
  }
  const double load_ms = MillisecondsSince(start);
  CQxFileSystemFile(CQxFileName(path)).DeleteFromDisk();

  std::printf("%u words: build %.1f ms, save %.1f ms, load %.1f ms\n", loaded.GetNumberWords(), build_ms, save_ms,
              load_ms);
  return loaded.GetNumberWords() == kWords ? 0 : 1;
}
