// Benchmark (not a test) of a command grammar of 500 phrases: the time to tokenize and build it, to
// bind its words and build its hash (the grammar part of a command preparation), and the cost of the
// questions the recognizer core asks while it searches (unigram, bigram and path penalties) and of
// matching an utterance.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "recognition/managers/grammar_handler.h"

namespace {

constexpr int kPhrases = 500;
constexpr int kVocabulary = 800;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
  std::mt19937 random(17);
  std::vector<std::vector<int>> phrases;
  std::string text = "<root> = ";
  for (int p = 0; p < kPhrases; ++p) {
    std::vector<int> words(2 + random() % 3);
    for (int& w : words) w = static_cast<int>(random() % kVocabulary);
    phrases.push_back(words);
    if (p > 0) text += " |\n  ";
    for (int w : words) text += "\"w" + std::to_string(w) + "\" ";
    text += "[#A=" + std::to_string(p) + "]";
  }
  text += ".\n";

  auto start = std::chrono::steady_clock::now();
  CQxTokenList tokens;
  CQxGrammarStringList messages;
  if (QxTokenizeGrammar(text.c_str(), &tokens, &messages) != QXGR_OK) return 1;
  const double tokenize = Seconds(start);
  start = std::chrono::steady_clock::now();
  CQxGrammarHandler handler;
  uint32_t code = 0;
  CQxGrammarLanguageModel* grammar = handler.AddGrammar(&code, &messages, "bench", tokens);
  if (grammar == nullptr) return 1;
  const double build = Seconds(start);
  start = std::chrono::steady_clock::now();
  for (CQxGrammarWordIter it(grammar); it.IsValid(); ++it) it.SetID(static_cast<uint32_t>(std::stoi(it.GetSpelling().GetText() + 1) + 10));
  grammar->SetArtificialBegin(1);
  grammar->CreateHash();
  const double hash = Seconds(start);

  constexpr int kQueries = 200000;
  volatile unsigned sink = 0;
  start = std::chrono::steady_clock::now();
  for (int q = 0; q < kQueries; ++q) sink = sink + handler.GetUnigramPenalty(static_cast<uint16_t>(10 + random() % kVocabulary));
  const double unigram = Seconds(start) / kQueries;
  start = std::chrono::steady_clock::now();
  for (int q = 0; q < kQueries; ++q)
    sink = sink + handler.GetBigramPenalty(static_cast<uint16_t>(10 + random() % kVocabulary),
                                           static_cast<uint16_t>(10 + random() % kVocabulary));
  const double bigram = Seconds(start) / kQueries;
  // Paths: the first one or two words of a phrase, asked for its next word or a random one.
  start = std::chrono::steady_clock::now();
  for (int q = 0; q < kQueries; ++q) {
    const std::vector<int>& phrase = phrases[random() % kPhrases];
    CQxResultWord first(static_cast<uint32_t>(phrase[0] + 10));
    CQxResultWord second(static_cast<uint32_t>(phrase[1] + 10), &first);
    const bool two = phrase.size() > 2 && (random() & 1);
    const uint16_t next = static_cast<uint16_t>((random() & 1) ? phrase[two ? 2 : 1] + 10 : 10 + random() % kVocabulary);
    sink = sink + handler.GetPenalty(two ? &second : &first, next);
  }
  const double path = Seconds(start) / kQueries;
  constexpr int kChecks = 20000;
  start = std::chrono::steady_clock::now();
  for (int q = 0; q < kChecks; ++q) {
    CQxGrammarIDList ids;
    for (int w : phrases[random() % kPhrases]) ids.Append(static_cast<uint32_t>(w + 10));
    CQxAnnotationList annotations;
    sink = sink + handler.Check(ids, &annotations);
  }
  const double check = Seconds(start) / kChecks;

  std::printf("command grammar: %d phrases, %lu distinct words, %lu tokens\n", kPhrases, grammar->GetWordCount(),
              tokens.Length());
  std::printf("| step | time |\n|---|---|\n");
  std::printf("| tokenize | %.2f ms |\n| build | %.2f ms |\n| bind and hash | %.2f ms |\n", tokenize * 1e3, build * 1e3,
              hash * 1e3);
  std::printf("| unigram penalty | %.2f us |\n| bigram penalty | %.2f us |\n| path penalty | %.2f us |\n",
              unigram * 1e6, bigram * 1e6, path * 1e6);
  std::printf("| check an utterance | %.2f us |\n", check * 1e6);
  return 0;
}
