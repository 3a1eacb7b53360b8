// Prints how fast feature caches are written and read, and how many seconds of audio the time
// alignment aligns per CPU second, for prototypes per segment 1, 4 and 16. Random features and
// prototypes (fixed seed) and a random monophone sequence of one phoneme per 80 ms: the speed, not the
// result, is measured. A benchmark, not a test.
#include <windows.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/lautmark/english_phonemes.h"
#include "recognition/acoustic/ac_block.h"
#include "recognition/acoustic/feature_cache_file.h"
#include "testing/processor_time.h"

namespace {

constexpr unsigned long kFrames = 60000;  // ten minutes of 10 ms frames
constexpr int kCacheRepeats = 20;         // the cache is written and read this often, for measurable times

double WallSeconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / frequency.QuadPart;
}

CQxFrontEndDescriptor FrontEnd() {
  CQxFrontEndDescriptor front_end;
  front_end.Append(CQxFeatureDescriptor(QX_FEATURE_SCALED_SPECTRAL));
  return front_end;
}

}  // namespace

int main() {
  const CQxString folder =
      TheOS().GetTempDirectoryName() + CQxString(("qxacbench-" + std::to_string(GetCurrentProcessId()) + "\\").c_str());
  CQxFileSystemDirectory(folder).CreateOnDisk();
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-60.0f, 60.0f);

  // Feature cache: write and read kFrames vectors of 32 components.
  const CQxFileName features(folder + "bench.fea");
  std::vector<CQxVectorTpl<float>> vectors(kFrames, CQxVectorTpl<float>(32));
  for (auto& v : vectors)
    for (unsigned k = 0; k < 32; ++k) v[k] = value(random);
  double cpu = QxProcessorSeconds(), wall = WallSeconds();
  for (int r = 0; r < kCacheRepeats; ++r) {
    CQxFeatureCacheFileOut out(features, FrontEnd());
    for (const auto& v : vectors) out.PutFeature(v);
  }
  const double write_cpu = QxProcessorSeconds() - cpu, write_wall = WallSeconds() - wall;
  cpu = QxProcessorSeconds();
  wall = WallSeconds();
  unsigned long read = 0;
  for (int r = 0; r < kCacheRepeats; ++r) {
    CQxFeatureCacheFileIn in(features);
    CQxVectorTpl<float> v;
    while (in.GetNextFeature(&v)) ++read;
  }
  const double read_cpu = QxProcessorSeconds() - cpu, read_wall = WallSeconds() - wall;
  std::printf("feature cache, %d x %lu vectors of 32 (%lu s of audio, %.1f MB per file)\n", kCacheRepeats, kFrames,
              kFrames / 100, kFrames * 64 / 1e6);
  const double total = static_cast<double>(kFrames) * kCacheRepeats;
  std::printf("  %-6s %10s %10s %16s %14s\n", "", "CPU s", "wall s", "vectors/CPU s", "MB/wall s");
  std::printf("  %-6s %10.3f %10.3f %16.0f %14.1f\n", "write", write_cpu, write_wall, total / write_cpu,
              total * 64 / 1e6 / write_wall);
  std::printf("  %-6s %10.3f %10.3f %16.0f %14.1f\n", "read", read_cpu, read_wall, read / read_cpu,
              read * 64 / 1e6 / read_wall);

  // Alignment: a monophone inventory, P random prototypes per segment, one phoneme per 8 frames.
  std::vector<const char*> names;
  for (const QxEnglishPhoneme& p : kQxEnglishPhonemes) names.push_back(p.name);
  CQxPhonemeInventory phonemes(names.data(), static_cast<unsigned long>(names.size()));
  CQxRecSymInventory inventory(&phonemes);
  CQxSymSequence symbols;
  std::uniform_int_distribution<unsigned long> phoneme(1, inventory.GetNumOfRecSyms() - 1);
  symbols.Insert(inventory.GetSilenceSymbol(), -1);
  for (unsigned long i = 0; i < kFrames / 8; ++i) symbols.Insert(phoneme(random), -1);
  symbols.Insert(inventory.GetSilenceSymbol(), -1);
  CQxSymSequenceList list;
  list.Insert(symbols, -1);
  CQxSoundFileInfo info;
  info.SetType(QX_SOUNDFILE_FEATURE_CACHE);
  CQxAcBlock block(CQxFileName(folder + "block"), features, info, "Bench", CQxContextSelection(), &list, 0);
  block.GetFeatureSource(FrontEnd());
  std::printf("alignment, %lu frames, %lu states\n", block.GetFeatureCount(),
              block.GetSegmentSequence(inventory)->Length());
  std::printf("  %-10s %8s %10s %10s %22s\n", "protos/seg", "result", "CPU s", "wall s", "audio s per CPU s");
  for (unsigned long protos : {1ul, 4ul, 16ul}) {
    CQxAcousticalReferences references(inventory.GetNumOfSegments());
    for (unsigned long s = 0; s < references.GetNumOfSegments(); ++s) {
      CQxRcgSegment* segment = references.GetSegmentPtr(s);
      segment->SetNumberProtos(protos);
      for (unsigned long k = 0; k < protos * 32; ++k)
        segment->GetFpProtos()[k] = static_cast<uint16_t>((value(random) + 128) * 256);
    }
    inventory.AttachSegments(references);
    inventory.ConvertForDistanceCalc(1);
    CQxAcDistanceCalculator calculator;
    CQxAcBackArray back_array;
    cpu = QxProcessorSeconds();
    wall = WallSeconds();
    const int32_t result = block.TimeAlignment(calculator, inventory, back_array, nullptr);
    const double align_cpu = QxProcessorSeconds() - cpu, align_wall = WallSeconds() - wall;
    inventory.UndoConvertForDistanceCalc();
    std::printf("  %-10lu %8d %10.3f %10.3f %22.0f\n", protos, result, align_cpu, align_wall,
                block.GetFeatureCount() / 100.0 / align_cpu);
  }
  block.DeleteAllFiles();
  CQxFileSystemDirectory(folder).DeleteFromDisk();
  return 0;
}
