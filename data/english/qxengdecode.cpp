// qxengdecode <lexicon> <language model> <symbol inventory> <acoustic references> <recognizer parameters>
//             <list> [<lm weight> <word penalty> <pruning threshold>]
// Decodes each sound file of the list ("<sound file>[<TAB>anything]" a line; 16-bit mono 16 kHz WAVE)
// through the recognizer core library (vocorra.dll) with the English context, the feature vectors made by
// the references' own front end as the server's recognizers make them, and prints the recognised
// words of each file on a line of their own (a layout word's line breaks written "\n"), in list order.
// The three numbers, when given, replace the references' language-model weight (percent), the
// recognizer parameters' word penalty and the references' pruning threshold. Last, on standard error:
// files, seconds of speech, processor seconds, real-time factor and peak working set, and the search's statistics (frames, active nodes, instances,
// states per call of one frame), after a line per file with its calls and their average of active nodes
// (an utterance whose search lost its paths stands out with few).
#include <windows.h>
#include <psapi.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/audiary/sound_file.h"
#include "platform/basalk/exceptions.h"
#include "platform/tessary/recognizer_statistics.h"
#include "recognition/lexica/lexicon_interface.h"
#include "recognition/lexica/one_line_spelling.h"
#include "recognition/lexica/short_term_lexicon.h"
#include "recognition/models/language_model_interface.h"
#include "recognition/models/short_term_language_model.h"
#include "recognition/models/user_language_model.h"
#include "recognition/records/recognizer_parameters.h"
#include "recognition/core/phonetic_tree_builder.h"
#include "recognition/core/recognizer_core_wrapper.h"
#include "recognition/features/feature_processor.h"
#include "recognition/core/result_graphemizer.h"

namespace {

constexpr unsigned long kBlockMs = 20;
constexpr unsigned long kFrameMs = 10;
constexpr unsigned long kVectorsPerCall = 16;

int Fail(const std::string& text) {
  std::cerr << "qxengdecode: " << text << "\n";
  return 1;
}

template <class T>
bool ReadObject(const char* path, T* object) {
  std::ifstream in(path, std::ios::binary);
  return in && (in >> *object);
}

double ProcessorSeconds() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto seconds = [](const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

int Decode(int argc, char** argv) {
  CQxUserLexicon user_lexicon;
  std::ifstream lexicon_in(argv[1], std::ios::binary);
  if (!lexicon_in || user_lexicon.Load(lexicon_in) != 0) return Fail(std::string("cannot read ") + argv[1]);
  CQxLogLanguageModel initial;
  std::ifstream model_in(argv[2], std::ios::binary);
  if (!model_in || initial.Load(model_in) != 0) return Fail(std::string("cannot read ") + argv[2]);
  CQxRecSymInventory symbols;
  if (!ReadObject(argv[3], &symbols)) return Fail(std::string("cannot read ") + argv[3]);
  CQxAcousticalReferences references;
  if (!ReadObject(argv[4], &references)) return Fail(std::string("cannot read ") + argv[4]);
  CQxRecognizerParameters parameters;
  if (!ReadObject(argv[5], &parameters)) return Fail(std::string("cannot read ") + argv[5]);
  std::vector<std::string> files;
  std::ifstream list(argv[6], std::ios::binary);
  if (!list) return Fail(std::string("cannot read ") + argv[6]);
  for (std::string line; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) files.push_back(line.substr(0, line.find('\t')));
  }
  if (argc == 10) {
    references.GetAcModelParameter().LanguageModelWeight() = static_cast<uint16_t>(std::stoul(argv[7]));
    parameters.Set(CQxRecognizerParameters::kWordPenalty, static_cast<uint32_t>(std::stoul(argv[8])));
    references.GetAcModelParameter().PruningThreshold() = static_cast<uint32_t>(std::stoul(argv[9]));
  }

  CQxShortTermLexicon short_term_lexicon;
  CQxLexiconInterface lexicon(&user_lexicon);
  lexicon.AttachSTLexicon(&short_term_lexicon);
  CQxUserLanguageModel user;
  CQxShortTermLanguageModel short_term;
  CQxLanguageModelInterface language_model(initial, user, short_term, lexicon);
  language_model.SetCache();  // as the dictation recognizer's: the search asks for the same pairs frame after frame
  CQxPhoneticTree tree;
  if (!CQxPhoneticTreeBuilder(symbols, lexicon, language_model).Build(tree)) return Fail("the tree cannot be built");
  CQxRecognizerCoreWrapper core(CQxRecognizerCoreWrapper::kPlainLibrary);
  core.Install(parameters);
  core.Init(tree, references, language_model, symbols, 0xFFFF, ARTIFICIALBEGIN_ID, SILENCE_ID, NO_ID);
  const CQxResultGraphemizer graphemizer(lexicon);

  core.ResetStatistics();
  const double start = ProcessorSeconds();
  double speech_ms = 0;
  for (const std::string& file : files) {
    CQxRecognizerStatistics before;
    core.GetStatistics(before);
    CQxTheSoundFile sound(file.c_str(), 0, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    speech_ms += sound.GetLengthMs();
    core.SetArtificialBegin(ARTIFICIALBEGIN_ID);
    core.StartDict();
    CQxRecognitionResult gathered;
    CQxAudioData block;
    unsigned long time = 0;
    // The references' own front end, as the server's recognizers compute it.
    CQxFeatureProcessor processor(references.GetFrontEndDescriptor());
    CQxVector<unsigned char, 32> vectors[kVectorsPerCall];
    auto search = [&](unsigned long count) {
      for (unsigned long i = 0; i < count; ++i, time += kFrameMs) {
        core.ProcessFeature(vectors[i], time);
        core.UpdateStatistics();
        gathered.ConcatenateDestroy(core.GetResult());
      }
    };
    while (sound.GetNextAudioData(&block, kBlockMs)) search(processor.ProcessAudioData(block, vectors, kVectorsPerCall));
    for (unsigned long count; (count = processor.Flush(vectors, kVectorsPerCall)) != 0;) search(count);
    core.StopDict_Fr();
    gathered.ConcatenateDestroy(core.GetFinalResult());
    CQxWordList words;
    graphemizer.CreateWordList(words, gathered.GetBestWordPath());
    std::string text;
    for (unsigned long i = 0; i < words.Length(); ++i) {
      const std::string spelling = QxOneLineSpelling(words[i].GetSpelling().GetText());
      if (!spelling.empty()) text += (text.empty() ? "" : " ") + spelling;
    }
    std::cout << text << std::endl;
    CQxRecognizerStatistics after;
    core.GetStatistics(after);
    const double calls = after.Get(CQxRecognizerStatistics::kFrames) - before.Get(CQxRecognizerStatistics::kFrames);
    const double nodes = after.Get(CQxRecognizerStatistics::kSumNodes) - before.Get(CQxRecognizerStatistics::kSumNodes);
    std::cerr << file << ": " << calls << " calls, active nodes on average " << (calls > 0 ? nodes / calls : 0) << "\n";
  }
  const double seconds = ProcessorSeconds() - start;
  CQxRecognizerStatistics statistics;
  core.GetStatistics(statistics);
  const double frames = statistics.Get(CQxRecognizerStatistics::kFrames);
  PROCESS_MEMORY_COUNTERS memory{};
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  std::cerr << files.size() << " files, " << speech_ms / 1000 << " s of speech, " << seconds
            << " s of processor time, real-time factor " << (speech_ms > 0 ? seconds * 1000 / speech_ms : 0)
            << ", peak working set " << memory.PeakWorkingSetSize / 1048576 << " MB\n"
            << frames << " core calls of one frame each; active nodes at most " << statistics.Get(CQxRecognizerStatistics::kMaxNodes)
            << ", on average " << (frames > 0 ? statistics.Get(CQxRecognizerStatistics::kSumNodes) / frames : 0)
            << "; instances at most " << statistics.Get(CQxRecognizerStatistics::kMaxInstances)
            << "; states at most " << statistics.Get(CQxRecognizerStatistics::kMaxStates) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7 && argc != 10) {
    return Fail("usage: qxengdecode <lexicon> <model> <symbols> <references> <parameters> <list> "
                "[<lm weight> <word penalty> <pruning threshold>]");
  }
  try {
    return Decode(argc, argv);
  } catch (const CQxException& e) {
    return Fail(e.GetReport().GetText());
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
