// Acoustic files the trainers read: feature cache files (both forms), path files, symbol-sequence
// files through the segment sequence, and the trainers' intermediate data.
#include <sstream>
#include <stdexcept>

#include "fuzz/fuzz_target.h"
#include "platform/basalk.h"
#include "recognition/acoustic/ac_trainer.h"
#include "recognition/acoustic/feature_cache_file.h"
#include "recognition/acoustic/path.h"
#include "recognition/acoustic/segment_seq.h"
#include "recognition/acoustic/train_set.h"
#include "recognition/core/testing/synthetic_models.h"

namespace {

// Fuzzes four kinds of acoustic file, pairing a function that makes seed bytes with a reader that
// takes one input. The loaders here work from file names, so a reader first puts the input into a
// scratch file under a fixed name and then loads that file. A refused file gives std::nullopt. A
// loaded one is written again and the new bytes are returned, except for the segment sequence,
// which is just walked. Because the scratch names are fixed, a run overwrites the files of the run
// before, and two runs at once must not share the folder.
CQxString Scratch(const char* name) { return CQxString(QxFuzzScratchFolder() + name); }

std::string FileBytes(const CQxString& path) {
  std::string bytes;
  QxReadWholeFile(path, &bytes);
  return bytes;
}

// Built on the first call and kept until the process ends, so seeds and readers work with the same
// symbol objects.
const QxSyntheticModels& FileModels() {
  static const QxSyntheticModels models = QxSyntheticModels::Make(5, 1);
  return models;
}

// Feature cache files.

CQxFrontEndDescriptor ScaledSpectral() {
  CQxFrontEndDescriptor front_end;
  front_end.Append(CQxFeatureDescriptor(QX_FEATURE_SCALED_SPECTRAL));
  return front_end;
}

std::vector<std::string> FeatureCacheSeeds() {
  const CQxString path = Scratch("seed.cas");
  {
    // The inner block ends the writer's life before the file is read back, so nothing it still
    // holds until destruction can be missing from the seed.
    CQxFeatureCacheFileOut out(CQxFileName(path), ScaledSpectral());
    CQxVectorTpl<float> v(32);
    for (unsigned long t = 0; t < 3; ++t) {
      // Values climb by quarters, which a float holds exactly: t = 2 and k = 5 give 2 + 1.25 - 8 =
      // -4.75. The whole range is -8 to 1.75, so both signs occur.
      for (unsigned long k = 0; k < 32; ++k) v[k] = static_cast<float>(t) + k / 4.0f - 8;
      out.PutFeature(v);
    }
  }
  std::ostringstream old;  // the headerless form: id, count, one byte per component
  QxWriteU32(old, QX_FEATURE_SPECTRAL);
  QxWriteU32(old, 2);
  // 64 bytes make up the 2 vectors of 32 components announced by the count above. Changing one of
  // the numbers means changing the other.
  for (int b = 0; b < 64; ++b) old.put(static_cast<char>(128 + b));
  return {FileBytes(path), old.str()};
}

// Accepted when the file opens; every vector is read and written again in the current form.
QxFuzzResult ReadFeatureCache(std::istream& in) {
  const CQxString path(QxFuzzScratchFile("fuzz.cas", QxFuzzReadAll(in))), saved = Scratch("saved.cas");
  CQxFeatureCacheFileIn reader;
  if (!reader.Open(CQxFileName(path))) return std::nullopt;
  {
    // The copy takes its descriptor from the input, so the components are written under the
    // description they were read with. The block again closes the writer before FileBytes reads
    // the result.
    CQxFeatureCacheFileOut out(CQxFileName(saved), reader.GetFrontEndDescriptor());
    CQxVectorTpl<float> v;
    for (unsigned long n = 0; reader.GetNextFeature(&v); ++n) {
      // Checks the reader against its own count: with a count of 2, a third vector arrives with n
      // = 2 and throws. Fewer vectors than the count pass without complaint.
      if (n >= reader.GetFeatureCount()) throw std::runtime_error("more vectors than the count");
      out.PutFeature(v);
    }
  }
  return FileBytes(saved);
}

// Path files, read with the synthetic models' symbols.

std::vector<std::string> PathSeeds() {
  // The path is made with 4, but the loop fills indices 0 to 2, leaving the last one as
  // constructed.
  CQxPath path(4);
  path.SetRecSymInventory(FileModels().symbols.get());
  for (unsigned long i = 0; i < 3; ++i) {
    path[i].SetSeg(FileModels().symbols->GetSymbolPtr(i), i + 1);
    path[i].SetDistance(0, i);
  }
  const CQxString file = Scratch("seed.pth");
  path.Save(CQxFileName(file));
  // The second seed is the first four bytes of the same file, which leads the loader into input
  // that ends early.
  return {FileBytes(file), FileBytes(file).substr(0, 4)};
}

QxFuzzResult ReadPath(std::istream& in) {
  const CQxString file(QxFuzzScratchFile("fuzz.pth", QxFuzzReadAll(in))), saved = Scratch("saved.pth");
  CQxPath path;
  if (!path.Load(CQxFileName(file), FileModels().symbols.get())) return std::nullopt;
  // A failed load is an ordinary refusal, but a path that has loaded must also save, so this
  // failure throws instead of returning std::nullopt.
  if (!path.Save(CQxFileName(saved))) throw std::runtime_error("a loaded path fails to save");
  return FileBytes(saved);
}

// Symbol-sequence files, unrolled into a segment sequence (no writer: a data file of the trainer).

std::vector<std::string> SymbolSequenceSeeds() {
  CQxSymSequenceList list;
  CQxSymSequence a, b;
  for (unsigned long s : {0ul, 2ul, 1ul}) a.Append(s);
  b.Append(3);
  list.Insert(a, -1);
  list.Insert(b, -1);
  return {QxFuzzWritten(list), QxFuzzWritten(CQxSymSequenceList())};
}

// The constructor gives no status to test, so no input is turned down with std::nullopt. Reading
// each index makes the sequence look up its elements, and the empty string stands for a finished
// run.
QxFuzzResult ReadSegmentSequence(std::istream& in) {
  const CQxString file(QxFuzzScratchFile("fuzz.seq", QxFuzzReadAll(in)));
  CQxSegmentSeq sequence(*FileModels().symbols, CQxFileName(file));
  for (unsigned long i = 0; i < sequence.Length(); ++i) sequence[i];
  return std::string();
}

// The iterative trainers' intermediate data: references and the iteration they stopped at.

CQxString IntermediateFile(const char* train_set) {
  // Swaps the extension of a train set name, so "saved.trs" becomes "saved.imd" in the same
  // folder.
  CQxFileName name(Scratch(train_set));
  name.SetExtension("imd");
  return name.GetOSString();
}

std::string SavedIntermediateData(const CQxAcousticalReferences& references, uint32_t iteration) {
  const CQxString file = IntermediateFile("saved.trs");
  // Removes what an earlier input left, so the bytes returned below can come only from this save.
  CQxFileSystemFile(CQxFileName(file)).DeleteFromDisk();
  CQxTrainSet train_set;
  train_set.SetTrainSetDataFile(CQxFileName(Scratch("saved.trs")));
  if (!CQxAcTrainer::SaveIntermediateData(references, iteration, train_set))
    throw std::runtime_error("intermediate data fails to save");
  return FileBytes(file);
}

std::vector<std::string> IntermediateDataSeeds() { return {SavedIntermediateData(*FileModels().references, 7)}; }

QxFuzzResult ReadIntermediateData(std::istream& in) {
  // The input goes straight to "fuzz.imd", while the train set below is named "fuzz.trs". The two
  // base names have to match for the loader to find the data.
  QxFuzzScratchFile("fuzz.imd", QxFuzzReadAll(in));
  CQxTrainSet train_set;
  train_set.SetTrainSetDataFile(CQxFileName(Scratch("fuzz.trs")));
  CQxAcousticalReferences references;
  uint32_t iteration = 0;
  if (!CQxAcTrainer::LoadIntermediateData(references, iteration, train_set)) return std::nullopt;
  return SavedIntermediateData(references, iteration);
}

}  // namespace

QX_FUZZ_TARGET(feature_cache_file, "acoustic/feature-cache-file", FeatureCacheSeeds, ReadFeatureCache);
QX_FUZZ_TARGET(path_file, "acoustic/path-file", PathSeeds, ReadPath);
QX_FUZZ_TARGET(segment_sequence, "acoustic/segment-sequence", SymbolSequenceSeeds, ReadSegmentSequence);
QX_FUZZ_TARGET(intermediate_data, "acoustic/intermediate-data", IntermediateDataSeeds, ReadIntermediateData);
