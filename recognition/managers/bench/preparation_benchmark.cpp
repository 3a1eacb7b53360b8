// Benchmark (not a test) of what the resource sets contribute to a preparation, through the real
// store in a scratch folder: a dictation of 20,000 words (40 phonemes, 1000 recognition symbols with
// 8 prototypes per segment, empty language models), loaded cold (read from disk, tree built) and
// warm (cached, tree built again); and a command set with a grammar of 500 phrases whose words get
// a lexicon and a phonetic tree. Prints a table of times.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "recognition/core/phonetic_tree_builder.h"
#include "recognition/managers/bench/bench_language.h"
#include "recognition/managers/command_resource_set.h"
#include "recognition/managers/dictation_resource_set.h"

namespace {

constexpr uint32_t kWords = 20000;
constexpr int kPhrases = 500;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
  // A private registry root and data folder; both removed at the end.
  const CQxString root = CQxString("SOFTWARE\\Vandrel\\Lumetra Brevo Bench\\") +
                         CQxString(std::to_string(QxGetCurrentProcessId()));
  CQxRegistryKey::SetRootOverride(root);
  const CQxString folder =
      TheOS().GetTempDirectoryName() + CQxString("qxprepbench-" + std::to_string(QxGetCurrentProcessId()) + "\\");
  CQxFileSystemDirectory(folder).DeleteFromDisk();
  CQxFileSystemDirectory(folder).CreateOnDisk();
  const CQxContextSelection selection("Default", "Lexicon", "Model", "Office", "English", "Letters");

  std::mt19937 random(42);
  const QxBenchLanguage language(random, kWords);

  unsigned long tree_edits = 0;  // shows that the words went into the tree
  double dictation_cold = 0, dictation_warm = 0, command_load = 0, grammar_build = 0, grammar_tree = 0;
  {
    CQxPersistentDataManager store{CQxFileName(folder), CQxFileName(folder)};
    language.Store(store, selection);

    CQxPhoneticTree tree{1};
    CQxDictationResourceSet dictation;
    dictation.SetPersistentDataManager(&store);
    auto start = std::chrono::steady_clock::now();
    if (dictation.Load("Letter", CQxUser("Anna", 1), selection, CQxWordList(), tree, 1) != QXRCG_OK) return 1;
    dictation_cold = Seconds(start);
    tree_edits = tree.GetEditCount();
    dictation.Unload();
    start = std::chrono::steady_clock::now();
    if (dictation.Load("Letter", CQxUser("Anna", 1), selection, CQxWordList(), tree, 1) != QXRCG_OK) return 1;
    dictation_warm = Seconds(start);
    dictation.Unload();

    CQxCommandResourceSet commands;
    commands.SetPersistentDataManager(&store);
    start = std::chrono::steady_clock::now();
    if (commands.Load("Letter", "Anna", selection) != QXRCG_OK) return 1;
    command_load = Seconds(start);
    // The grammar: 500 phrases of 2 to 4 of the dictation's words.
    std::string text = "<root> = ";
    for (int p = 0; p < kPhrases; ++p) {
      if (p > 0) text += " |\n  ";
      for (unsigned n = 2 + random() % 3; n > 0; --n) text += "\"w" + std::to_string(random() % kWords) + "\" ";
      text += "[#A=" + std::to_string(p) + "]";
    }
    text += ".\n";
    start = std::chrono::steady_clock::now();
    CQxTokenList tokens;
    CQxGrammarStringList messages;
    QxTokenizeGrammar(text.c_str(), &tokens, &messages);
    uint32_t code = 0;
    CQxGrammarLanguageModel* grammar = commands.GetGrammarHandler()->AddGrammar(&code, &messages, "bench", tokens);
    if (grammar == nullptr) return 1;
    // Each grammar word into the grammar-word lexicon with the dictation lexicon's transcription.
    CQxUserLexicon* words = commands.GetGrammarWordLexicon();
    for (CQxGrammarWordIter it(grammar); it.IsValid(); ++it) {
      CQxPhonemeSequenceList variants;
      language.lexicon.GetAllPhoneticVariants(language.lexicon.GetCtxEntryID(it.GetSpelling()), variants);
      uint16_t id = 0;
      words->AddEntry(id, it.GetSpelling(), variants, 0);
      it.SetID(id);
    }
    grammar->SetArtificialBegin(words->GetArtificialBegin());
    grammar->CreateHash();
    grammar_build = Seconds(start);
    start = std::chrono::steady_clock::now();
    CQxPhoneticTree command_tree{1};
    CQxPhoneticTreeBuilder(*commands.GetSymbolInventory(), *commands.GetGrammarLexiconInterface(),
                           *commands.GetGrammarHandler())
        .Build(command_tree);
    grammar_tree = Seconds(start);
    commands.Unload();
  }
  CQxFileSystemDirectory(folder).DeleteFromDisk();
  CQxRegistryKey parent("SOFTWARE\\Vandrel\\Lumetra Brevo Bench", CQxRegistryKey::KEY_TYPE_MACHINE);
  parent.DeleteSubKey(CQxString(std::to_string(QxGetCurrentProcessId())));
  CQxRegistryKey::SetRootOverride("");

  std::printf("dictation tree: %lu edits\n| step | time |\n|---|---|\n", tree_edits);
  std::printf("| dictation set load, 20,000 words, cold (disk, tree) | %.0f ms |\n", dictation_cold * 1e3);
  std::printf("| dictation set load, 20,000 words, warm (cache, tree) | %.0f ms |\n", dictation_warm * 1e3);
  std::printf("| command set load | %.0f ms |\n", command_load * 1e3);
  std::printf("| grammar of 500 phrases: build, words, hash | %.1f ms |\n", grammar_build * 1e3);
  std::printf("| grammar of 500 phrases: phonetic tree | %.1f ms |\n", grammar_tree * 1e3);
  return 0;
}
