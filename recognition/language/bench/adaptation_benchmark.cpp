// Times the long-term adaptation (words of text counted into a user model per second) and the
// reorganisation of a 60,000-word lexicon and its three user models (a benchmark, not a test).
// Usage: adaptation_benchmark <empty folder>   (the store is made there)
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "recognition/language/long_term_adaptation_manager.h"
#include "recognition/store/stored_catalog.h"
#include "recognition/store/stored_language_data.h"
#include "recognition/store/stored_language_models.h"
#include "recognition/store/stored_lexica.h"

namespace {

constexpr uint32_t kWords = 60000;
const char* const kModels[] = {"LM1", "LM2", "LM3"};

// Only the model name varies, so the three models share the one lexicon \"Lex\".
CQxContextSelection Selection(const char* model) {
  return CQxContextSelection("Desk", "Lex", model, "Bench", "English", "Topic");
}

// The number makes each spelling unique, and the first letter spreads them over the alphabet: 27
// gives \"b00027word\". With five digits that is 10 characters and the terminator, well within the
// callers' 32 bytes.
void Spelling(uint32_t i, char* out, size_t size) {
  std::snprintf(out, size, "%c%05uword", 'a' + i % 26, i);
}

// 60,000 words; the reorganisation keeps 45,000 of them.
CQxUserLexicon Lexicon() {
  CQxUserLexicon lexicon;
  CQxLexiconParameters parameters = lexicon.GetLexiconParameters();
  parameters.SetUpperLexiconTreshold(50000);
  parameters.SetLowerLexiconTreshold(45000);
  // The parameters were changed in a local object, so they have to be written back to take effect.
  lexicon.UpdateLexiconParameters(parameters);
  char spelling[32];
  for (uint32_t i = 0; i < kWords; ++i) {
    Spelling(i, spelling, sizeof(spelling));
    signed char codes[5];
    // Codes run from 2 to 40. Word 0 gets 2, 5, 8, 11, 14; word 38 gets 40, 4, 7, 10, 13. The
    // pattern repeats every 39 words, so many words share a pronunciation while their spellings
    // differ.
    for (int k = 0; k < 5; ++k) codes[k] = static_cast<signed char>(2 + (i + 3 * k) % 39);
    CQxPhonemeSequenceList variants;
    variants.AppendCopy(CQxPhonemeSequence(codes, 5));
    uint16_t id = 0;
    lexicon.AddEntry(id, spelling, variants, 0);
  }
  return lexicon;
}

// A text of n words drawn from the lexicon by a fixed sequence.
CQxWordList Text(uint32_t n) {
  CQxWordList text;
  char spelling[32];
  // The fixed start value makes runs comparable, and a shorter text is the beginning of a longer
  // one.
  uint32_t x = 12345;
  for (uint32_t i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, which the sequence relies on. The low bits of such a
    // generator repeat after short periods, so the next line shifts eight of them away before
    // taking the remainder.
    x = x * 1103515245u + 12345u;
    Spelling((x >> 8) % kWords, spelling, sizeof(spelling));
    text.Append(CQxWord(spelling, 0, 0, 0));
  }
  return text;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Polls with a short sleep, so a measured time can include a little waiting after the thread has
// ended.
void WaitForThread(CQxLongTermAdaptationManager& manager) {
  while (manager.IsThreadRunning()) Sleep(1);
}

}  // namespace

// Returns 2 for a missing argument and 1 when the setup or a start fails. The adaptation runs come
// first, so the reorganisation works on models that already hold counts.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: adaptation_benchmark <empty folder>\n");
    return 2;
  }
  const CQxFileName folder(CQxString(argv[1]) + CQxString("\\"));
  CQxPersistentDataManager store(folder, folder);
  CQxContext context("Bench", CQxTopic("Topic"), CQxLanguage("English"));
  CQxLexiconData lexicon_data("Lex", "Bench", "DasUser", 0);
  // The models are entered under the same names that Selection uses later; the two must agree.
  for (const char* model : kModels) lexicon_data.AddLanguageModelData(CQxLanguageModelData(model, "Lex", "DasUser", 0));
  context.GetLexiconDataList().Add(lexicon_data);
  CQxContextList contexts;
  contexts.Add(context);
  if (!store.Catalog().CreateContextList(contexts) || !store.LanguageData().CreateTextFormatData(CQxTextFormatData(), "Bench") ||
      !store.Lexica().CreateUserLexicon(Lexicon(), Selection("LM1")) ||
      !store.LanguageModels().CreateInitialLanguageModel(CQxLogLanguageModel(), Selection("LM1"))) {
    std::printf("the store could not be set up (code %lu)\n", store.GetError(0));
    return 1;
  }
  for (const char* model : kModels) store.LanguageModels().CreateUserLanguageModel(CQxUserLanguageModel(), Selection(model));

  CQxLongTermAdaptationManager manager(&store);
  std::printf("| operation | words | seconds | words per second |\n|---|---|---|---|\n");
  const uint32_t kTexts[] = {10000, 100000, 390000};
  for (size_t t = 0; t < 3; ++t) {
    // The text is made before the clock starts, so generating it is not measured. Each size goes
    // to a model of its own, so no run adds to the counts of an earlier one.
    const CQxWordList text = Text(kTexts[t]);
    const CQxRecognitionDictation dictation("Letter", CQxUser("User", 1), Selection(kModels[t]));
    const auto start = std::chrono::steady_clock::now();
    // Both calls only have to succeed in starting; the work goes on in the manager's thread, which
    // is why the wait comes before the close.
    if (!manager.InitAdaptation(dictation) || !manager.AdaptLM(text, 1, 0)) {
      std::printf("adaptation did not start (code %lu)\n", manager.GetLastError());
      return 1;
    }
    WaitForThread(manager);
    manager.CloseAdaptation();
    // Taken after the close, so opening and closing count towards the rate: 100,000 words in 2
    // seconds would print 50000.
    const double seconds = SecondsSince(start);
    std::printf("| long-term adaptation (open, count, save, close) | %u | %.3f | %.0f |\n", kTexts[t], seconds,
                kTexts[t] / seconds);
  }
  const auto start = std::chrono::steady_clock::now();
  // Any one of the three models could be named here, as they share the lexicon that is
  // reorganised.
  if (!manager.InitAdaptation(CQxRecognitionDictation("Letter", CQxUser("User", 1), Selection("LM1"))) || !manager.Reorganize()) {
    std::printf("reorganisation did not start (code %lu)\n", manager.GetLastError());
    return 1;
  }
  WaitForThread(manager);
  manager.CloseAdaptation();
  const double seconds = SecondsSince(start);
  const CQxUserLexicon* lexicon = store.Lexica().LoadUserLexicon(Selection("LM1"));
  // The rate is based on the 60,000 words before the reorganisation, not on those left. If the
  // lexicon cannot be loaded, 0 words left is printed.
  std::printf("| reorganisation (3 user models), words left %u | %u | %.3f | %.0f |\n",
              lexicon ? lexicon->GetNumberWords() : 0, kWords, seconds, kWords / seconds);
  return 0;
}
