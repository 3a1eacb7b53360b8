// The English corpus tool; the speech itself is made by tools/english-corpus.sh.
//   qxengcorpus sentences <dictionary> <trie model> <count> <seed> <out>
//       unique sentences of 4-14 words drawn from the model over the English context's words
//   qxengcorpus natural <dictionary> <trie model> <excluded sentences> <count> <seed> <out> <text>...
//       count sentences of 6-20 words as people write them, cut from the texts, all words in the English
//       context, none among the excluded ones (the training text), chosen by the seed
//   qxengcorpus inventory <lexicon> <training sentences> <out folder>
//       English.PHI phonemes, English.RSI recognition symbols, English.FED front end,
//       English.AMP acoustic-model parameters, English.RCP recognizer parameters
//   qxengcorpus blocks <lexicon> <symbol inventory> <list> <user> <train set file>
//       one block per list line "<sound file><TAB><sentence>", kept in a train set of the user
//   qxengcorpus train <symbol inventory> <front end> <train set file> <references out>
//       acoustic references trained from a linear start on the train set's blocks (blocks that cannot
//       be aligned are dropped from the train set): six splits, four alignments after each, up to
//       16000 prototypes, splitting those of more than 30 frames (chosen on the development set)
//   qxengcorpus lda <symbol inventory> <train set file> <references> <front end out>
//       the references' front end followed by the linear discriminant of three stacked frames, its
//       classes the segments of the trained references' alignments of the train set
//   qxengcorpus augment <jobs> <seed> <out>
//       each job line "<sound file><TAB><voice><TAB>none|keep|female|male[+lead][+floor]<TAB><sentence>"
//       (line n the utterance n) becomes "<sound file><TAB><voice><TAB><sox effects, - for none><TAB><noise
//       SNR dB, 0 for none><TAB><noise floor SD, 0 for none><TAB><sentence>", the change chosen by the seed
//   qxengcorpus noise <augmented jobs> <seed>
//       adds the noise, then the noise floor, of each augmented job line to its sound file, once the
//       speech is made
// Every file is replaced atomically. Exit status 0 on success, 1 with a message otherwise.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "background-lexicon/tools/pronouncing_dictionary.h"
#include "data/english/english_context.h"
#include "data/english/english_inventory.h"
#include "data/english/natural_sentences.h"
#include "data/english/speech_augmentation.h"
#include "data/english/sentence_sampler.h"
#include "platform/basalk/exceptions.h"
#include "platform/basalk/file_name.h"
#include "platform/basalk/file_system.h"
#include "platform/audiary/sound_file.h"
#include "platform/lautmark/ac_model_parameter.h"
#include "recognition/acoustic/lda_estimation.h"
#include "recognition/acoustic/linear_start.h"
#include "recognition/acoustic/train_set.h"
#include "recognition/records/recognizer_parameters.h"
#include "recognition/features/feature_processor.h"

namespace {

constexpr uint32_t kMinWords = 4, kMaxWords = 14;
constexpr uint32_t kMinNaturalWords = 6, kMaxNaturalWords = 20;
const char* const kLanguage = "US English";
constexpr const char* kLearnProfile = "l3(f)6(Ffff)3(f)";
constexpr uint32_t kMaxPrototypes = 16000, kMinSplitFrames = 30;

int Fail(const std::string& text) {
  std::cerr << "qxengcorpus: " << text << "\n";
  return 1;
}

template <class T>
bool WriteObject(const std::string& path, const T& object) {
  std::ostringstream out;
  out << object;
  return out && QxWriteFileAtomically(path.c_str(), out.str()) != 0;
}

template <class T>
bool ReadObject(const char* path, T* object) {
  std::ifstream in(path, std::ios::binary);
  return in && (in >> *object);
}

bool ReadLines(const char* path, std::vector<std::string>* lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines->push_back(line);
  }
  return true;
}

bool LoadLexicon(const char* path, CQxUserLexicon* lexicon) {
  std::ifstream in(path, std::ios::binary);
  return in && lexicon->Load(in) == 0;
}

// Reads the pronouncing dictionary and the trie language model; false after saying which could not be read.
bool ReadDictionaryAndModel(const char* dictionary_path, const char* model_path, std::vector<CQxBldWord>* dictionary,
                            QxTrieLanguageModel* model) {
  std::string error;
  std::ifstream dictionary_in(dictionary_path, std::ios::binary);
  if (!dictionary_in || !ReadPronouncingDictionary(dictionary_in, dictionary, &error)) {
    Fail(std::string("cannot read ") + dictionary_path + " " + error);
    return false;
  }
  std::ifstream model_in(model_path, std::ios::binary);
  if (!model_in || !QxReadTrieLanguageModel(model_in, model, &error)) {
    Fail(std::string("cannot read ") + model_path + " " + error);
    return false;
  }
  return true;
}

int Sentences(char** argv) {
  std::vector<CQxBldWord> dictionary;
  QxTrieLanguageModel model;
  if (!ReadDictionaryAndModel(argv[0], argv[1], &dictionary, &model)) return 1;
  const unsigned long count = std::stoul(argv[2]);
  const unsigned long seed = std::stoul(argv[3]);
  std::vector<bool> allowed(model.words.size(), false);
  for (const QxChosenWord& word : QxChooseEnglishWords(dictionary, model, kQxEnglishContextWords)) {
    allowed[word.model_id] = true;
  }
  CQxSentenceSampler sampler(model, allowed, static_cast<uint32_t>(seed));
  std::string text;
  for (unsigned long i = 0; i < count; ++i) {
    const std::string sentence = sampler.Next(kMinWords, kMaxWords);
    if (sentence.empty()) return Fail("the model gives no further sentence");
    text += sentence + "\n";
  }
  if (!QxWriteFileAtomically(argv[4], text)) return Fail(std::string("cannot write ") + argv[4]);
  return 0;
}

int Natural(int argc, char** argv) {
  std::vector<CQxBldWord> dictionary;
  QxTrieLanguageModel model;
  if (!ReadDictionaryAndModel(argv[0], argv[1], &dictionary, &model)) return 1;
  std::unordered_set<std::string> vocabulary;
  for (const QxChosenWord& word : QxChooseEnglishWords(dictionary, model, kQxEnglishContextWords)) {
    vocabulary.insert(word.entry->spelling);
  }
  std::vector<std::string> excluded_lines;
  if (!ReadLines(argv[2], &excluded_lines)) return Fail(std::string("cannot read ") + argv[2]);
  const std::unordered_set<std::string> excluded(excluded_lines.begin(), excluded_lines.end());
  std::vector<std::string> sentences;
  std::unordered_set<std::string> seen;
  for (int i = 6; i < argc; ++i) {
    std::string text;
    if (!QxReadWholeFile(argv[i], &text)) return Fail(std::string("cannot read ") + argv[i]);
    for (const std::string& s : QxNaturalSentences(text, vocabulary, kMinNaturalWords, kMaxNaturalWords))
      if (seen.insert(s).second) sentences.push_back(s);
  }
  const uint32_t count = static_cast<uint32_t>(std::stoul(argv[3]));
  const auto chosen = QxChooseSentences(sentences, excluded, count, static_cast<uint32_t>(std::stoul(argv[4])));
  if (chosen.size() < count) {
    return Fail(std::to_string(sentences.size()) + " sentences found, " + std::to_string(count) + " asked for");
  }
  std::string out;
  for (const std::string& s : chosen) out += s + "\n";
  if (!QxWriteFileAtomically(argv[5], out)) return Fail(std::string("cannot write ") + argv[5]);
  std::cout << sentences.size() << " sentences found, " << count << " chosen\n";
  return 0;
}

int Inventory(char** argv) {
  CQxUserLexicon lexicon;
  if (!LoadLexicon(argv[0], &lexicon)) return Fail(std::string("cannot read ") + argv[0]);
  std::vector<std::string> lines;
  if (!ReadLines(argv[1], &lines)) return Fail(std::string("cannot read ") + argv[1]);
  std::vector<std::vector<CQxPhonemeSequence>> sentences(lines.size());
  std::string error;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!QxSentencePronunciations(lexicon, lines[i], &sentences[i], &error)) return Fail(error);
  }
  const CQxRecSymInventory symbols = QxEnglishSymbolInventory(sentences, kQxEnglishMaxSymbols, kQxEnglishMinTriphoneCount);
  CQxRecognizerParameters parameters = CQxRecognizerParameters::Defaults();
  parameters.SetLanguageName(kLanguage);
  const std::string folder = std::string(argv[2]) + "\\English.";
  if (!WriteObject(folder + "PHI", QxEnglishPhonemeInventory()) || !WriteObject(folder + "RSI", symbols) ||
      !WriteObject(folder + "FED", QxDefaultFrontEndDescriptor()) ||
      !WriteObject(folder + "AMP", CQxAcModelParameter()) || !WriteObject(folder + "RCP", parameters)) {
    return Fail("cannot write into " + std::string(argv[2]));
  }
  std::cout << symbols.GetNumOfRecSyms() << " recognition symbols (" << symbols.NumberOfMonophones()
            << " monophones)\n";
  return 0;
}

int Blocks(char** argv) {
  CQxUserLexicon lexicon;
  if (!LoadLexicon(argv[0], &lexicon)) return Fail(std::string("cannot read ") + argv[0]);
  CQxRecSymInventory symbols;
  if (!ReadObject(argv[1], &symbols)) return Fail(std::string("cannot read ") + argv[1]);
  std::vector<std::string> lines;
  if (!ReadLines(argv[2], &lines)) return Fail(std::string("cannot read ") + argv[2]);
  const CQxString user = argv[3];
  const CQxFileName data_file(argv[4]);
  const CQxContextSelection selection("English", "US_ENGLI", "US_ENGLI", "US_ENGLI", kLanguage, "General");
  CQxTrainSet set(user, kLanguage);
  set.SetTrainSetDataFile(data_file);
  std::string error;
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t tab = lines[i].find('\t');
    if (tab == std::string::npos) return Fail("list line " + std::to_string(i + 1) + " has no tab");
    std::vector<CQxPhonemeSequence> words;
    if (!QxSentencePronunciations(lexicon, lines[i].substr(tab + 1), &words, &error)) return Fail(error);
    CQxSymSequenceList sequence;
    if (!QxSentenceSymbols(symbols, words, &sequence)) return Fail("no symbols for line " + std::to_string(i + 1));
    CQxFileName base(data_file.GetFolder() + "B" + CQxString(std::to_string(i).c_str()));
    set.AddBlock(new CQxAcBlock(base, CQxFileName(lines[i].substr(0, tab).c_str()), CQxSoundFileInfo(), user,
                                selection, &sequence, 0));
  }
  if (!set.SaveTrainSet()) return Fail(std::string("cannot write ") + argv[4]);
  std::cout << set.GetNrOfBlocks() << " blocks\n";
  return 0;
}

int Train(char** argv) {
  CQxRecSymInventory symbols;
  if (!ReadObject(argv[0], &symbols)) return Fail(std::string("cannot read ") + argv[0]);
  CQxFrontEndDescriptor front_end;
  if (!ReadObject(argv[1], &front_end)) return Fail(std::string("cannot read ") + argv[1]);
  CQxTrainSet set{CQxFileName(argv[2])};
  if (set.GetNrOfBlocks() == 0) return Fail(std::string("no blocks in ") + argv[2]);
  CQxAcTrainer trainer(QxLinearStartParameters(kLearnProfile, kMaxPrototypes, kMinSplitFrames),
                       CQxAcDistanceCalculator());
  CQxAcousticalReferences references;
  const unsigned long result = QxTrainFromScratch(trainer, front_end, symbols, set, &references);
  if (!WriteObject(argv[3], references)) return Fail(std::string("cannot write ") + argv[3]);
  std::cout << set.GetNrOfBlocks() << " blocks trained, result " << result << ", "
            << references.GetGeneralInfo().GetNrBasicProtos() + references.GetGeneralInfo().GetNrCompositeProtos()
            << " prototypes\n";
  return result == 1 ? 0 : 1;
}

// The references' front end with the linear discriminant of three stacked frames after it: the
// references' alignments (the train set's paths of their last iteration) label every frame by its
// segment.
int Lda(char** argv) {
  CQxRecSymInventory symbols;
  if (!ReadObject(argv[0], &symbols)) return Fail(std::string("cannot read ") + argv[0]);
  CQxTrainSet set{CQxFileName(argv[1])};
  if (set.GetNrOfBlocks() == 0) return Fail(std::string("no blocks in ") + argv[1]);
  CQxAcousticalReferences references;
  if (!ReadObject(argv[2], &references)) return Fail(std::string("cannot read ") + argv[2]);
  symbols.AttachSegments(references);
  const CQxFrontEndDescriptor front_end = references.GetFrontEndDescriptor();
  constexpr long kDimension = 32;
  CQxLdaEstimation lda(kDimension);
  for (unsigned long b = 0; b < set.GetNrOfBlocks(); ++b) {
    CQxAcBlock* block = set.GetPtrOfBlock(b);
    block->GetFeatureSource(front_end);
    const CQxPath& path = *block->GetPathPtr(&symbols);
    block->RewindFeatures();
    std::vector<CQxPackedFeature> features;
    for (CQxPackedFeature f; block->GetNextFeature(&f);) features.push_back(f);
    const long frames = static_cast<long>(std::min<size_t>(features.size(), path.Length()));
    double stack[3 * kDimension];
    for (long t = 0; t < frames; ++t) {
      const CQxRecognitionSymbol* symbol = path[t].GetRecSymPtr();
      if (!symbol) continue;
      // The filter's stack: the frames before and after, the edges' own frame repeated.
      for (long j = 0; j < 3; ++j) {
        const CQxPackedFeature& f = features[std::clamp(t - 1 + j, 0L, frames - 1)];
        for (long k = 0; k < kDimension; ++k) stack[j * kDimension + k] = f[k] - 128.0;
      }
      lda.Add(stack, symbol->GetSegID(path[t].GetSegNr(), 1));
    }
    block->FreeObjects();
  }
  CQxMatrix<float> projection;
  std::vector<double> ratios;
  std::string error;
  if (!lda.Estimate(kDimension, &projection, &ratios, &error)) return Fail(error);
  CQxFrontEndDescriptor out = front_end;
  out.Append(CQxLdaFeatureDsc(projection));
  if (!WriteObject(argv[3], out)) return Fail(std::string("cannot write ") + argv[3]);
  std::cout << lda.Frames() << " frames, " << lda.Classes() << " classes, variance ratios " << ratios.front()
            << " to " << ratios.back() << "\n";
  return 0;
}

// The fields of a tab-separated line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

int Augment(char** argv) {
  std::vector<std::string> lines;
  if (!ReadLines(argv[0], &lines)) return Fail(std::string("cannot read ") + argv[0]);
  const uint32_t seed = static_cast<uint32_t>(std::stoul(argv[1]));
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f.size() != 4) return Fail("job line " + std::to_string(i + 1) + " has not four fields");
    QxVoiceChange change;
    QxChangeExtras extras;
    if (!QxParseVoiceChange(f[2], &change, &extras)) {
      return Fail("job line " + std::to_string(i + 1) + ": no change " + f[2]);
    }
    QxAugmentation a = QxChooseAugmentation(seed, static_cast<uint32_t>(i), change);
    if (extras.lead) a.lead_silence = kQxLeadSilenceSeconds;
    if (extras.floor) a.noise_floor = kQxNoiseFloor;
    char noise[32];
    std::snprintf(noise, sizeof noise, "%.1f\t%.1f", a.snr_db, a.noise_floor);
    const std::string effects = QxSoxEffects(a);
    out += f[0] + "\t" + f[1] + "\t" + (effects.empty() ? "-" : effects) + "\t" + noise + "\t" + f[3] + "\n";
  }
  if (!QxWriteFileAtomically(argv[2], out)) return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}

int Noise(char** argv) {
  std::vector<std::string> lines;
  if (!ReadLines(argv[0], &lines)) return Fail(std::string("cannot read ") + argv[0]);
  const uint32_t seed = static_cast<uint32_t>(std::stoul(argv[1]));
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    if (f.size() != 6) return Fail("augmented job line " + std::to_string(i + 1) + " has not six fields");
    const double snr = std::stod(f[3]), floor = std::stod(f[4]);
    if (snr == 0 && floor == 0) continue;
    std::string name = f[0];
    std::replace(name.begin(), name.end(), '/', '\\');
    CQxAudioData data;
    {
      CQxTheSoundFile in(name.c_str(), 0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
      in.Read(0, in.GetLengthMs() + 1, &data);
    }
    std::vector<int16_t> samples(data.GetLength() / 2);
    std::memcpy(samples.data(), data.GetData(), samples.size() * 2);
    const uint32_t line_seed = seed * 2654435761u + static_cast<uint32_t>(i);
    if (snr != 0) QxAddNoise(&samples, snr, line_seed);
    // The floor draws from a stream of its own.
    if (floor != 0) QxAddNoiseFloor(&samples, floor, ~line_seed);
    data.SetData(reinterpret_cast<const char*>(samples.data()), static_cast<unsigned long>(samples.size() * 2));
    CQxTheSoundFile out(name.c_str(), 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    out.Write(data, kQxSoundFilePosStart);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "sentences" && argc == 7) return Sentences(argv + 2);
    if (command == "natural" && argc >= 9) return Natural(argc - 2, argv + 2);
    if (command == "inventory" && argc == 5) return Inventory(argv + 2);
    if (command == "blocks" && argc == 7) return Blocks(argv + 2);
    if (command == "train" && argc == 6) return Train(argv + 2);
    if (command == "lda" && argc == 6) return Lda(argv + 2);
    if (command == "augment" && argc == 5) return Augment(argv + 2);
    if (command == "noise" && argc == 4) return Noise(argv + 2);
  } catch (const CQxException& e) {
    return Fail(e.GetReport().GetText());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return Fail("usage: qxengcorpus sentences|natural|inventory|blocks|train|lda|augment|noise ... (see the tool's source)");
}
