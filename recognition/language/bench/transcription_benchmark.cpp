// Accuracy and speed of the English statistical transcriber on the words held out of its training
// (run by hand, not a test): prints a table of phoneme accuracy, word accuracy and transcriptions
// per second.
#include <chrono>
#include <cstdio>

#include "recognition/language/testing/english_models.h"

int main() {
  EnglishModels models;
  if (!models.Load()) {
    std::printf("the English transcription models are missing: build the target english_transcription_models\n");
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  TranscriptionAccuracy accuracy = models.Measure(models.HeldOut().size());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("| held-out words | phoneme accuracy | word accuracy | transcriptions per second |\n");
  std::printf("|---|---|---|---|\n");
  std::printf("| %lu | %.1f %% | %.1f %% | %.0f |\n", accuracy.words, 100.0 * accuracy.PhonemeAccuracy(),
              100.0 * accuracy.WordAccuracy(), accuracy.words / seconds);
  return 0;
}
