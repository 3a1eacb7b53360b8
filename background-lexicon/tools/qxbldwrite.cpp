// qxbldwrite: builds the English background lexicon from pronouncing dictionaries.
// Usage: qxbldwrite <dictionary>... <output .BLD>. The dictionaries are read as one, in order (a later
// one adds pronunciations to a word an earlier one has). Runs on the build host; the output is replaced
// only when the whole file was written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "background-lexicon/tools/bld_writer.h"
#include "background-lexicon/tools/pronouncing_dictionary.h"

namespace {

// What the information block of the English background lexicon says of itself.
CQxBldInformation EnglishInformation(const std::vector<CQxBldWord>& words) {
  CQxBldInformation info;
  info.number1 = 54;  // the language id of US English
  info.number2 = static_cast<uint32_t>(words.size());
  std::size_t strings = 0;
  for (const CQxBldWord& word : words) strings += word.strings.size();
  info.number3 = static_cast<uint32_t>(strings);
  info.text1 = "US English";
  info.text2 = "English phoneme codes";
  info.text3 = "pocketsphinx-en-us pronouncing dictionary";
  info.version = "1.0";
  return info;
}

bool WriteReplacing(const std::filesystem::path& target, const std::string& bytes) {
  std::filesystem::path temporary = target;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return false;
  }
  std::error_code failure;
  std::filesystem::rename(temporary, target, failure);
  return !failure;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: qxbldwrite <dictionary>... <output .BLD>\n";
    return 2;
  }
  const char* output = argv[argc - 1];
  std::stringstream dictionaries;
  for (int i = 1; i < argc - 1; ++i) {
    std::ifstream dictionary(argv[i]);
    if (!dictionary) {
      std::cerr << "qxbldwrite: cannot read " << argv[i] << "\n";
      return 1;
    }
    dictionaries << dictionary.rdbuf() << '\n';
  }
  std::vector<CQxBldWord> words;
  std::string error;
  std::string image;
  if (!ReadPronouncingDictionary(dictionaries, &words, &error) ||
      !BuildBackgroundLexicon(words, EnglishInformation(words), CQxBldWriterOptions{}, &image, &error)) {
    std::cerr << "qxbldwrite: " << error << "\n";
    return 1;
  }
  if (!WriteReplacing(output, image)) {
    std::cerr << "qxbldwrite: cannot write " << output << "\n";
    return 1;
  }
  std::cout << "qxbldwrite: " << words.size() << " words, " << image.size() << " bytes\n";
  return 0;
}
