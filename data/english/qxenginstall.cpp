// qxenginstall <data root> <english folder> <transcription folder> <background library> <background lexicon>
//              <user> <lm weight> <word penalty> <pruning threshold>
// Installs the English data into the store at the data root through the store's own imports:
//   the language "US English" (ImportLanguage): the corpus's inventories (corpus\English.PHI, .RSI), its
//     Male and Female references as the initial ones, the transcriber's English.MM, .PHM and .TBL of the
//     transcription folder, US_ENGLI.LEX as the training lexicon and the recognizer parameters;
//   the background lexicon (library and data file copied below the store, then referenced);
//   the language's acoustic training parameters (the enrollment's trainers): the defaults, with fast
//   enrollment by two MLLR passes over regression classes from a tree that splits silence from speech
//   and the speech monophones in halves down to single ones, a class needing 500 frames;
//   the context "US_ENGLI" (ImportContext): US_ENGLI.LEX and US_ENGLI.LM with default text formats;
//   the male user with the context's default selection, who gets the Male references.
// The three numbers are the tuned search values: they replace the references' language-model weight
// (percent) and pruning threshold and the recognizer parameters' word penalty. The tuned objects and the
// text formats are written beside the corpus (folder "install") first, as the imports read files.
// A store that has the language or the context already is refused. Exit code 0 when all is installed.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/basalk/file_system.h"
#include "recognition/acoustic/train_param_set.h"
#include "recognition/store/object_file.h"
#include "recognition/store/persistent_data_manager.h"

namespace {

constexpr const char* kLanguage = "US English";
constexpr const char* kContext = "US_ENGLI";
constexpr const char* kTopic = "General";

int Fail(const std::string& text) {
  std::cerr << "qxenginstall: " << text << "\n";
  return 1;
}

template <class T>
bool WriteObject(const std::string& path, const T& object) {
  std::ostringstream out(std::ios::binary);
  out << object;
  return out && QxWriteFileAtomically(path.c_str(), out.str());
}

// Subtree over the monophones ids[first, last): a leaf for one, else an inner node over both halves.
Node<Symbol>* SplitInHalves(const std::vector<unsigned long>& ids, size_t first, size_t last, const std::string& name) {
  if (last - first == 1) return new Node<Symbol>(Symbol(static_cast<uint32_t>(ids[first]), ("m" + std::to_string(ids[first])).c_str()));
  auto* node = new Node<Symbol>(Symbol(0, name.c_str()));
  const size_t middle = first + (last - first) / 2;
  node->firstChild = SplitInHalves(ids, first, middle, name + "0");
  node->secondChild = SplitInHalves(ids, middle, last, name + "1");
  node->firstChild->parent = node->secondChild->parent = node;
  return node;
}

CQxAcTrainParamSet TrainingParameters(const CQxRecSymInventory& symbols) {
  std::vector<unsigned long> speech;
  for (unsigned long i = 0; i < symbols.NumberOfMonophones(); ++i)
    if (i != symbols.GetSilenceSymbol()) speech.push_back(i);
  CQxPhSymbolTree tree;
  auto* top = new Node<Symbol>(QxRootSymbol());
  top->firstChild = SplitInHalves({symbols.GetSilenceSymbol()}, 0, 1, "");
  top->secondChild = SplitInHalves(speech, 0, speech.size(), "S");
  top->firstChild->parent = top->secondChild->parent = top;
  tree.SetRoot(top);
  CQxAcTrainParamSet parameters;
  parameters.MllrParam() = CQxAcTrainMllrParam(CQxAcousticalAcTimeAlignParameters(), tree, 500, 1, 1.0, 1);
  return parameters;
}

// The store's error of the last failed step.
std::string StoreError(CQxPersistentDataManager& store) {
  return "error " + std::to_string(store.GetErrorRecord().GetErrorID());
}

int Install(char** argv) {
  const std::string root = argv[1], english = std::string(argv[2]) + "\\", corpus = english + "corpus\\";
  const std::string stt = std::string(argv[3]) + "\\", user_name = argv[6];
  const std::string tuned = corpus + "install\\";
  if (!CQxFileSystemDirectory(tuned.c_str()).CreateOnDisk()) return Fail("cannot make " + tuned);

  for (const std::string owner : {"Male", "Female"}) {
    CQxAcousticalReferences references(0);
    const std::string from = corpus + owner + "\\" + owner + ".QXAR";
    if (!QxReadObjectFile(CQxFileName(from.c_str()), references)) return Fail("cannot read " + from);
    references.GetAcModelParameter().LanguageModelWeight() = static_cast<uint16_t>(std::stoul(argv[7]));
    references.GetAcModelParameter().PruningThreshold() = static_cast<uint32_t>(std::stoul(argv[9]));
    if (!WriteObject(tuned + owner + ".QXAR", references)) return Fail("cannot write into " + tuned);
  }
  CQxRecognizerParameters parameters;
  if (!QxReadObjectFile(CQxFileName((corpus + "English.RCP").c_str()), parameters))
    return Fail("cannot read " + corpus + "English.RCP");
  parameters.Set(CQxRecognizerParameters::kWordPenalty, static_cast<uint32_t>(std::stoul(argv[8])));
  if (!WriteObject(tuned + "English.RCP", parameters) || !WriteObject(tuned + "English.TXF", CQxTextFormatData()))
    return Fail("cannot write into " + tuned);

  CQxPersistentDataManager store{CQxFileName(root.c_str()), CQxFileName(root.c_str())};
  const CQxLanguage language(kLanguage);
  CQxLanguageList languages;
  if (store.LoadLanguageList(languages) && languages.Find(kLanguage) >= 0) return Fail("the store has the language");
  CQxInitialTrainingParamters training;
  training.SetLanguageName(kLanguage);
  training.SetTrainingTextPath(corpus.c_str());
  training.SetTrainingLexiconFileName("US_ENGLI.LEX");
  auto file = [](const std::string& path) { return CQxFileName(path.c_str()); };
  if (!store.ImportLanguage(language, file(tuned + "Female.QXAR"), file(tuned + "Male.QXAR"),
                            file(corpus + "English.PHI"), file(corpus + "English.RSI"), file(stt + "English.MM"),
                            file(stt + "English.PHM"), file(stt + "English.TBL"), CQxFileName(),
                            file(english + "US_ENGLI.LEX"), file(tuned + "English.RCP"), training))
    return Fail("the language import failed: " + StoreError(store));
  if (!store.ImportBackgroundLexiconCopies(kLanguage, file(argv[4]), file(argv[5]), CQxFileName()))
    return Fail("the background-lexicon import failed: " + StoreError(store));
  CQxRecSymInventory symbols;
  if (!QxReadObjectFile(file(corpus + "English.RSI"), symbols)) return Fail("cannot read " + corpus + "English.RSI");
  if (!store.CreateAcousticalTrainParameterSet(TrainingParameters(symbols), kLanguage))
    return Fail("the training parameters cannot be stored: " + StoreError(store));

  CQxContext context(kContext, CQxTopic(kTopic), language);
  if (!store.ImportContext(file(tuned + "English.TXF"), file(english + "US_ENGLI.LEX"),
                           file(english + "US_ENGLI.LM"), CQxFileName(), CQxFileName(), context, language))
    return Fail("the context import failed: " + StoreError(store));

  CQxUser user(user_name.c_str(), 0);
  const CQxContextSelection selection =
      CQxContextSelectionGenerator::GetDefaultContextSelection(kContext, language, CQxTopic(kTopic));
  user.SetDefaultContextSelection(selection);
  user.GetContextSelectionList().Insert(selection);
  if (!store.CreateUser(user)) return Fail("the user cannot be stored: " + StoreError(store));
  std::cout << "installed " << kLanguage << " with context " << kContext << " for user " << user_name << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 10)
    return Fail(
        "usage: qxenginstall <data root> <english folder> <transcription folder> <background library> "
        "<background lexicon> <user> <lm weight> <word penalty> <pruning threshold>");
  try {
    return Install(argv);
  } catch (...) {
    return Fail("failed on an exception");
  }
}
