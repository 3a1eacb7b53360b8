// Speed of the language services' measures and alternatives (run by hand, not a test): the first
// alternatives list of a stretch of a 30-word utterance's word graph, the perplexity of 100,000 words
// of text and the error-rate alignment of 10,000 words (its direction matrix grows with the product
// of the two lengths: about 16,000 words each is the most it takes). Prints a table.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "recognition/language/alternatives_server_core.h"
#include "recognition/language/error_rate_alignment.h"
#include "recognition/language/perplexity.h"
#include "recognition/language/text_formattor.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/models/testing/lm_fixture.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
  std::mt19937 random(2026);
  // 2,000 words with unigram penalties and 20,000 bigrams.
  LmContext ctx;
  std::vector<uint16_t> ids;
  std::vector<std::string> spellings;
  for (int i = 0; i < 2000; ++i) {
    spellings.push_back("w" + std::to_string(i));
    ids.push_back(ctx.AddWord(spellings.back()));
  }
  CQxInitialConcentrator built;
  for (uint16_t id : ids) {
    CQxUnigram unigram(id, CQxUnigramValue(200 + random() % 800, 0, 0));
    built.Container().AddNgram(unigram);
  }
  CQxUnigram begin(ARTIFICIALBEGIN_ID, CQxUnigramValue(300, 0, 0));
  built.Container().AddNgram(begin);
  for (int k = 0; k < 20000; ++k) {
    const uint16_t a = ids[random() % ids.size()];
    CQxBigram bigram(a, ids[random() % ids.size()], static_cast<uint16_t>(50 + random() % 400));
    if (built.Container().AddNgram(bigram, 0) != 0) continue;
    const CQxUnigramValue v = built.Container().GetNgram(a);
    CQxUnigram history(a, CQxUnigramValue(v.Count(), v.BiSize(), 30));
    built.Container().AddNgram(history);
  }
  built.Summary().SetLmSize(ids.back());
  built.Summary().SetNumberUnigrams(static_cast<uint32_t>(ids.size()));
  ctx.initial = built;
  CQxLanguageModelInterface lm;
  lm.Init(ctx.initial, ctx.user, ctx.short_term, ctx.lexicon);
  const double weights[] = {1.0, 0.0, 0.0};
  lm.SetWeights(weights);

  // A 30-word utterance: per word five competing words, and two words spanning each pair.
  CQxRecognitionResultBase graph;
  for (uint32_t n = 0; n <= 30; ++n) graph.AddNode(n * 300, 0);
  for (unsigned long n = 0; n < 30; ++n) {
    for (int k = 0; k < 5; ++k) graph.AddWord(n, n + 1, ids[random() % ids.size()], nullptr)->SetScore(random() % 600);
    if (n + 2 <= 30)
      for (int k = 0; k < 2; ++k) graph.AddWord(n, n + 2, ids[random() % ids.size()], nullptr)->SetScore(random() % 900);
  }
  CQxBigramCalculator calculator(lm);
  CQxAlternativesServerCore core(&ctx.lexicon, &calculator);
  const int kRuns = 20;
  auto start = std::chrono::steady_clock::now();
  unsigned long lists = 0;
  for (int run = 0; run < kRuns; ++run) {
    CQxWordListList out(0, 1);
    core.GetGraphAlternatives(out, graph, 3000, 4500, 10);  // words 10 to 14
    lists = out.Length();
    out.DeleteAllObjects();
  }
  const double first_list_ms = 1000.0 * Seconds(start) / kRuns;
  start = std::chrono::steady_clock::now();
  CQxResultWordPathList paths(0, 1);
  for (int run = 0; run < kRuns; ++run) calculator.Calculate(paths, graph, 30);
  const double whole_ms = 1000.0 * Seconds(start) / kRuns;
  paths.DeleteAllObjects();

  // 100,000 words of text: known words and one unknown word in fifty.
  std::string text;
  std::vector<std::string> reference, recognized;
  for (int i = 0; i < 100000; ++i) {
    const std::string& w = random() % 50 == 0 ? std::string("unknown") : spellings[random() % spellings.size()];
    text += w + " ";
    if (reference.size() == 10000) continue;
    reference.push_back(w);
    recognized.push_back(random() % 10 == 0 ? spellings[random() % spellings.size()] : w);
  }
  CQxTextFormattor formattor(nullptr, &ctx.lexicon);
  CQxPerplexityCalculator perplexity;
  CQxPerplexityResult result;
  start = std::chrono::steady_clock::now();
  perplexity.CalculatePerplexity(result, &ctx.lexicon, &lm, &formattor, CQxString(text));
  const double perplexity_words_per_s = 100000 / Seconds(start);
  start = std::chrono::steady_clock::now();
  const CQxErrorCounts counts = QxAlignWords(reference, recognized);
  const double align_words_per_s = 10000 / Seconds(start);

  std::printf("| measurement | value |\n|---|---|\n");
  std::printf("| first alternatives list, words 10-14 of a 30-word graph (%lu lists) | %.2f ms |\n", lists, first_list_ms);
  std::printf("| 30 best paths of the whole 30-word graph | %.2f ms |\n", whole_ms);
  std::printf("| perplexity, 100,000 words (perplexity %.1f, %u rejected) | %.0f words/s |\n", result.perplexity,
              result.rejected_words, perplexity_words_per_s);
  std::printf("| error-rate alignment, 10,000 words (rate %.1f %%) | %.0f words/s |\n", counts.rate, align_words_per_s);
  return 0;
}
