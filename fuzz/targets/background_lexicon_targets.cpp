// The background lexicon (.BLD) through Lemmora.dll: the library opens the file and answers look-ups.
#include <cstdio>

#include "background-lexicon/lemmora.h"
#include "background-lexicon/tools/bld_writer.h"
#include "fuzz/fuzz_target.h"

namespace {

const char* const kWords[] = {"ab", "Carol", "zz", "missing", "AB"};

std::vector<std::string> BldSeeds() {
  std::vector<CQxBldWord> words = {{"ab", {"2 3"}}, {"Carol", {"4 5 6", "4 7"}}, {"zz", {"9"}}};
  std::string image, error;
  BuildBackgroundLexicon(words, CQxBldInformation(), CQxBldWriterOptions(), &image, &error);
  return {image};
}

// Accepted when the library opens the file; the look-ups must then answer without harm.
QxFuzzResult ReadBld(std::istream& in) {
  const std::string path = QxFuzzScratchFolder() + "fuzz.BLD";
  const std::string bytes = QxFuzzReadAll(in);
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  if (LemmoraInstantiate(path.c_str()) != QXLEMMORA_OK) {
    LemmoraFree();
    return std::nullopt;
  }
  LEMMORAINFO info;
  LemmoraGetInfo(&info);
  std::vector<char> buffer(256 * 256);
  char spelling[256];
  for (const char* word : kWords) {
    LemmoraRead(word, buffer.data(), 256, 256);
    LemmoraReadCC(word, buffer.data(), 256, 256);
    LemmoraCheckWord(word, spelling);
  }
  LemmoraFree();
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(background_lexicon, "background-lexicon/bld-through-lemmora", BldSeeds, ReadBld);
