// qxwer <reference list> <hypotheses>: the word error rate of recognised texts, counted with the
// system's error-rate alignment (QxAlignWords) utterance by utterance. The reference list has a line
// "<sound file><TAB><sentence>" per utterance, the hypotheses a line of recognised words per utterance
// in the same order (a missing line counts as nothing recognised). Prints "<errors> <reference words>"
// summed over the utterances. Run by the English benchmark (tools/english-benchmark.sh).
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "recognition/language/error_rate_alignment.h"

namespace {

std::vector<std::string> Lines(const char* path, bool* ok) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: qxwer <reference list> <hypotheses>\n";
    return 2;
  }
  bool references_read = false, hypotheses_read = false;
  const std::vector<std::string> references = Lines(argv[1], &references_read);
  const std::vector<std::string> hypotheses = Lines(argv[2], &hypotheses_read);
  if (!references_read || !hypotheses_read) {
    std::cerr << "qxwer: cannot read " << (references_read ? argv[2] : argv[1]) << "\n";
    return 1;
  }
  unsigned long long errors = 0, words = 0;
  for (size_t i = 0; i < references.size(); ++i) {
    const size_t tab = references[i].find('\t');
    const std::string sentence = tab == std::string::npos ? std::string() : references[i].substr(tab + 1);
    const CQxErrorCounts counts =
        QxAlignWords(Words(sentence), Words(i < hypotheses.size() ? hypotheses[i] : std::string()));
    if (counts.rate < 0) {
      std::cerr << "qxwer: utterance " << i + 1 << " is too long to align\n";
      return 1;
    }
    errors += counts.insertions + counts.deletions + counts.substitutions;
    words += counts.reference_words;
  }
  std::cout << errors << " " << words << "\n";
  return 0;
}
