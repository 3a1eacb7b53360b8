// Prints how long the iterative trainer's linear start takes per hour of audio and iteration on one
// core, and the process's memory peak. Synthetic sentences of the English monophones (silence at both
// ends, one phoneme per 90 ms), each segment a noisy cluster around its own random value (fixed seed),
// trained with the linear-start parameters. A benchmark, not a test.
//
//   qxtrainerbench [minutes of audio, default 30]
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/lautmark/english_phonemes.h"
#include "recognition/acoustic/feature_cache_file.h"
#include "recognition/acoustic/linear_start.h"
#include "testing/processor_time.h"

namespace {

constexpr unsigned long kBlockFrames = 1000;  // ten seconds per sentence
// The sentence loop counts three segments per phoneme, so 3 * 3 frames of 10 ms make up the 90 ms.
constexpr unsigned long kFramesPerSegment = 3;  // 90 ms per phoneme

// Records the CPU time at the start of every iteration.
class IterationClock : public CQxLogFile {
 public:
  explicit IterationClock(const CQxString& path) : CQxLogFile(path, "", 0) { Start(); }
  // Mutable because Duplicate is const. main appends one closing time, so n iterations leave n + 1
  // entries and n differences.
  mutable std::vector<double> starts;

 protected:
  // The search text has to match the line the trainer logs for each iteration. If it never
  // matches, only main's closing entry is there and the table has no rows.
  void Duplicate(const CQxString& line) const override {
    if (std::string(line.GetText()).find("--- Iteration") != std::string::npos) starts.push_back(QxProcessorSeconds());
  }
};

}  // namespace

int main(int argc, char** argv) {
  const unsigned long minutes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 30;
  const CQxString folder =
      TheOS().GetTempDirectoryName() + CQxString(("qxtrbench-" + std::to_string(GetCurrentProcessId()) + "\\").c_str());
  CQxFileSystemDirectory(folder).CreateOnDisk();

  std::vector<const char*> names;
  for (const QxEnglishPhoneme& p : kQxEnglishPhonemes) names.push_back(p.name);
  CQxPhonemeInventory phonemes(names.data(), static_cast<unsigned long>(names.size()));
  CQxRecSymInventory inventory(&phonemes);
  std::mt19937 random(7);
  // One mean per segment, used for all 32 components. The noise deviation of 6 is small against
  // the range of -100 to 100, which keeps most clusters apart.
  std::vector<float> centre(inventory.GetNumOfSegments());
  for (float& c : centre) c = std::uniform_real_distribution<float>(-100.0f, 100.0f)(random);
  // Both bounds are inclusive, hence the - 1; symbol 0 is never drawn.
  std::uniform_int_distribution<unsigned long> phoneme(1, inventory.GetNumOfRecSyms() - 1);
  std::normal_distribution<float> noise(0.0f, 6.0f);

  CQxFrontEndDescriptor front_end;
  front_end.Append(CQxFeatureDescriptor(QX_FEATURE_SCALED_SPECTRAL));
  CQxTrainSet set("Bench", "English");
  set.SetTrainSetDataFile(CQxFileName(folder + "ZZ1.Trs"));
  // A block is 1000 frames of 10 ms, so six make a minute: the default 30 minutes give 180 blocks.
  const unsigned long blocks = minutes * 6;
  CQxVectorTpl<float> v(32);
  for (unsigned long b = 0; b < blocks; ++b) {
    const std::string base = "B" + std::to_string(b);
    const CQxFileName features(folder + CQxString((base + ".fea").c_str()));
    CQxSymSequence symbols;
    {
      // The writer lives in its own scope so that the cache file is closed before a block is built
      // on it.
      CQxFeatureCacheFileOut out(features, front_end);
      // Adds the symbol to the transcript and writes its frames in one step, so that the two
      // cannot drift apart.
      auto speak = [&](unsigned long symbol, unsigned long frames_per_segment) {
        symbols.Insert(symbol, -1);
        const CQxRecognitionSymbol& s = inventory.GetSymbol(symbol);
        for (unsigned long k = 0; k < s.GetSegCount(); ++k)
          for (unsigned long f = 0; f < frames_per_segment; ++f) {
            for (unsigned c = 0; c < 32; ++c) v[c] = centre[s.GetSegID(k, 0)] + noise(random);
            out.PutFeature(v);
          }
      };
      const unsigned long silence = inventory.GetSilenceSymbol();
      speak(silence, 50);
      // t only bounds the number of phonemes. It runs from 100 to 937 in steps of 9, which gives
      // 94 phonemes or 846 frames between the silences.
      for (unsigned long t = 100; t + 3 * kFramesPerSegment <= kBlockFrames - 50; t += 3 * kFramesPerSegment)
        speak(phoneme(random), kFramesPerSegment);
      speak(silence, 50);
    }
    CQxSymSequenceList list;
    list.Insert(symbols, -1);
    CQxSoundFileInfo info;
    info.SetType(QX_SOUNDFILE_FEATURE_CACHE);
    set.AddBlock(new CQxAcBlock(CQxFileName(folder + CQxString(base.c_str())), features, info, "Bench",
                                CQxContextSelection("Sel", "Lex", "Lm", "Ctx", "English", "Topic"), &list, 0));
  }

  const CQxAcousticalTrainParameters parameters = QxLinearStartParameters();
  CQxAcTrainer trainer(parameters, CQxAcDistanceCalculator());
  IterationClock clock(folder + "train.log");
  trainer.SetLogFile(&clock);
  CQxAcousticalReferences references;
  // Milliseconds to hours: 1800000 ms become 0.5.
  const double hours = set.SpeechTime() / 3600000.0;
  const unsigned long result = QxTrainFromScratch(trainer, front_end, inventory, set, &references);
  // Closes the last iteration, whose time therefore includes whatever the trainer does after it.
  clock.starts.push_back(QxProcessorSeconds());

  PROCESS_MEMORY_COUNTERS memory = {};
  // Windows requires the structure size to be filled in before the call. The peaks cover the whole
  // process, the generation of the sentences included.
  memory.cb = sizeof(memory);
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
  std::printf("linear start, profile %s, %lu blocks, %.2f h of audio, result %lu, %u prototypes\n",
              kQxLinearStartProfile, set.GetNrOfBlocks(), hours, result, references.GetGeneralInfo().GetNrBasicProtos() +
                  references.GetGeneralInfo().GetNrCompositeProtos());
  std::printf("  %-4s %-22s %10s %18s\n", "it", "kind", "CPU s", "CPU s per audio h");
  // Each row needs the following entry as its end, so the loop stops one short. The index counts
  // from 0, as DoSplit expects, while the printed number counts from 1.
  for (size_t i = 0; i + 1 < clock.starts.size(); ++i) {
    const uint32_t it = static_cast<uint32_t>(i);
    const char* kind = it == 0 ? "linear segmentation" : parameters.DoSplit(it) ? "alignment + split" : "alignment";
    const double cpu = clock.starts[i + 1] - clock.starts[i];
    std::printf("  %-4zu %-22s %10.2f %18.2f\n", i + 1, kind, cpu, cpu / hours);
  }
  std::printf("peak working set %.1f MB, peak private bytes %.1f MB\n", memory.PeakWorkingSetSize / 1048576.0,
              memory.PeakPagefileUsage / 1048576.0);
  set.TrainingCompleted();
  CQxFileSystemDirectory(folder).DeleteFromDisk();
  // The trainer's result 1 becomes exit code 0; any other result becomes 1.
  return result == 1 ? 0 : 1;
}
