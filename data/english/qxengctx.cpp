// qxengctx <pronouncing dictionary> <trie language model> <lexicon out> <model out>
//          [words [<command phrases> [--without=<sentences>...] [<text>...]]]
// Writes the English context (english_context.h): the user lexicon and the initial language model of
// the most probable `words` (default 60,000) of the model that the dictionary has, and the punctuation
// words, learnt from the texts (prose, punctuation spoken out) and the command phrases (one a line,
// blank-separated words). No sentence of the texts that holds a sentence of a --without file (one a line,
// lower-case words joined by single blanks: the test sentences) is learnt. Both files are replaced
// atomically. Exit status 0 on success, 1 with a
// message on standard error otherwise.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "background-lexicon/tools/pronouncing_dictionary.h"
#include "data/english/english_context.h"
#include "data/english/english_punctuation.h"
#include "platform/basalk/file_system.h"

namespace {

int Fail(const std::string& text) {
  std::cerr << "qxengctx: " << text << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    return Fail("usage: qxengctx <dictionary> <trie model> <lexicon out> <model out> "
                "[words [<phrases> [--without=<sentences>...] [<text>...]]]");
  }
  uint32_t words = kQxEnglishContextWords;
  if (argc >= 6) {
    try {
      words = static_cast<uint32_t>(std::stoul(argv[5]));
    } catch (const std::exception&) {
      return Fail(std::string("bad word count ") + argv[5]);
    }
  }
  std::string error;
  std::vector<CQxBldWord> dictionary;
  std::ifstream dictionary_in(argv[1], std::ios::binary);
  if (!dictionary_in) return Fail(std::string("cannot open ") + argv[1]);
  if (!ReadPronouncingDictionary(dictionary_in, &dictionary, &error)) return Fail(argv[1] + (": " + error));
  QxTrieLanguageModel source;
  std::ifstream model_in(argv[2], std::ios::binary);
  if (!model_in) return Fail(std::string("cannot open ") + argv[2]);
  if (!QxReadTrieLanguageModel(model_in, &source, &error)) return Fail(argv[2] + (": " + error));

  QxEnglishSpokenText spoken;
  if (argc >= 7) {
    std::ifstream phrases(argv[6], std::ios::binary);
    if (!phrases) return Fail(std::string("cannot open ") + argv[6]);
    for (std::string line; std::getline(phrases, line);) {
      std::istringstream in(line);
      std::vector<std::string> phrase;
      for (std::string word; in >> word;) phrase.push_back(word);
      if (!phrase.empty()) spoken.phrases.push_back(phrase);
    }
  }
  std::unordered_set<std::string> vocabulary;
  for (const QxChosenWord& word : QxChooseEnglishWords(dictionary, source, words)) vocabulary.insert(word.entry->spelling);
  const std::string without = "--without=";
  std::unordered_set<std::string> excluded;
  int first_text = 7;
  for (; first_text < argc && std::string(argv[first_text]).rfind(without, 0) == 0; ++first_text) {
    const std::string path = argv[first_text] + without.size();
    std::ifstream sentences(path, std::ios::binary);
    if (!sentences) return Fail("cannot open " + path);
    for (std::string line; std::getline(sentences, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) excluded.insert(line);
    }
  }
  for (int i = first_text; i < argc; ++i) {
    std::ifstream text_in(argv[i], std::ios::binary);
    if (!text_in) return Fail(std::string("cannot open ") + argv[i]);
    std::ostringstream text;
    text << text_in.rdbuf();
    for (std::vector<std::string>& run : QxRunsWithout(QxSpokenPunctuationRuns(text.str(), vocabulary), excluded))
      spoken.runs.push_back(std::move(run));
  }

  CQxUserLexicon lexicon;
  CQxLogLanguageModel model;
  if (!QxBuildEnglishContext(dictionary, source, words, spoken, &lexicon, &model, &error)) return Fail(error);
  std::ostringstream lexicon_out, model_out;
  if (int32_t code = lexicon.Save(lexicon_out); code != 0) return Fail("saving the lexicon: " + std::to_string(code));
  if (long code = model.Save(model_out); code != 0) return Fail("saving the model: " + std::to_string(code));
  if (!QxWriteFileAtomically(argv[3], lexicon_out.str())) return Fail(std::string("cannot write ") + argv[3]);
  if (!QxWriteFileAtomically(argv[4], model_out.str())) return Fail(std::string("cannot write ") + argv[4]);
  std::cout << lexicon.GetNumberWords() << " words, " << model.GetSummary()->GetNumberBigrams()
            << " bigrams, " << spoken.runs.size() << " runs of spoken text\n";
  return 0;
}
