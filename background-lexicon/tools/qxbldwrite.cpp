// qxbldwrite: builds the English background lexicon from a pronouncing dictionary.
// Usage: qxbldwrite <dictionary> <output .BLD>. Runs on the build host; the output is replaced only
// when the whole file was written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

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
  if (argc != 3) {
    std::cerr << "usage: qxbldwrite <dictionary> <output .BLD>\n";
    return 2;
  }
  std::ifstream dictionary(argv[1]);
  if (!dictionary) {
    std::cerr << "qxbldwrite: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<CQxBldWord> words;
  std::string error;
  std::string image;
  if (!ReadPronouncingDictionary(dictionary, &words, &error) ||
      !BuildBackgroundLexicon(words, EnglishInformation(words), CQxBldWriterOptions{}, &image, &error)) {
    std::cerr << "qxbldwrite: " << argv[1] << ": " << error << "\n";
    return 1;
  }
  if (!WriteReplacing(argv[2], image)) {
    std::cerr << "qxbldwrite: cannot write " << argv[2] << "\n";
    return 1;
  }
  std::cout << "qxbldwrite: " << words.size() << " words, " << image.size() << " bytes\n";
  return 0;
}
