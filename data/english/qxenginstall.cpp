// qxenginstall <data root> <english folder> <transcription folder> <background library> <background lexicon>
//              <user> <lm weight> <word penalty> <pruning threshold>
// qxenginstall -s <source folder> <english folder> <transcription folder> <background library>
//              <background lexicon> <lm weight> <word penalty> <pruning threshold>
// Installs the English data into the store at the data root through the install steps that the install
// library shares (setup/install/install_steps.h):
//   the language "US English" (ImportLanguage): the corpus's inventories (corpus\English.PHI, .RSI), its
//     Male and Female references as the initial ones, the transcriber's English.MM, .PHM and .TBL of the
//     transcription folder, US_ENGLI.LEX as the training lexicon and the recognizer parameters;
//   the background lexicon (library and data file copied below the store, then referenced);
//   the language's acoustic training parameters (the enrollment's trainers): the defaults, with fast
//   enrollment by three MLLR passes over regression classes from a tree that splits silence from speech
//   and the speech monophones in halves down to single ones, a class needing 8000 frames (tuned on
//   voices outside every training set), then nine MAP passes with a prior of 2, each aligning the
//   enrollment again and moving every prototype to the MAP estimate of all its frames, then two rounds
//   of splitting the user's busy speech prototypes (above 30 frames, then 60) and three more MAP passes
//   each; the enrolled references' language-model weight, which only dictation reads, is then the
//   enrolled one; and, where the corpus has them (corpus\<set>\lda\<set>.QXAR, references on a front
//   end with a linear discriminant), each sex's enrollment start, tuned as the initial references;
//   the context "US_ENGLI" (ImportContext): US_ENGLI.LEX and US_ENGLI.LM with default text formats;
//   the male user with the context's default selection, who gets the Male references.
// The three numbers are the tuned search values: they replace the references' language-model weight
// (percent) and pruning threshold and the recognizer parameters' word penalty; the recognizer
// parameters' target of active nodes becomes the tuned one (2000). The tuned objects and the
// text formats are written beside the corpus first, as the imports read files: into a folder of the
// run's own (install\<process id>, removed at the end), so runs side by side never share a file.
// A store that has the language or the context already is refused. Exit code 0 when all is installed.
// The form with -s installs nothing: it lays the tuned data out as the setup program's data source
// (Language\US_ENGLI\ with the files of the language and its TRAIN.ATP and US_ENGLI.AAP, the background
// lexicon in Lemmora\Us_Engli\, the English context as Context\EMC\, and the build's context interface
// library Context\GCC\TOPILINK.DLL that the batch installation checks), for the setup program to install.
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/english/english_punctuation.h"
#include "platform/basalk/file_system.h"
#include "platform/basalk/process.h"
#include "platform/glyphora/text_format_data.h"
#include "platform/lautmark/acoustical_references.h"
#include "platform/lautmark/rec_sym_inventory.h"
#include "recognition/acoustic/adapt_param_set.h"
#include "recognition/acoustic/train_param_set.h"
#include "recognition/records/recognizer_parameters.h"
#include "recognition/store/object_file.h"
#include "recognition/store/persistent_data_manager.h"
#include "recognition/store/stored_catalog.h"
#include "setup/install/install_steps.h"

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

// The fast enrollment's MAP prior (hits at most counted per prototype), its passes, the frames above
// which a user's speech prototype splits, the MAP passes after a split and the rounds of split and
// passes (the second splitting above twice the frames), and the language-model weight the enrolled
// references take for dictation (percent), tuned on a development voice.
constexpr uint32_t kMapPrior = 2, kMapPasses = 9, kSplitFrames = 30, kSplitPasses = 3, kSplitRounds = 2,
                   kEnrolledWeight = 100;

// The search's target of active nodes, which dictation and commands share: chosen on word errors and
// commands heard, a third less search than the corpus's default at the same figures.
constexpr uint32_t kTargetActiveNodes = 2000;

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
  parameters.MllrParam() = CQxAcTrainMllrParam(CQxAcousticalAcTimeAlignParameters(), tree, 8000, 2, 1.0, 1);
  parameters.MllrParam().MapParam().MaxHitCount() = kMapPrior;
  parameters.MllrParam().DoMap() = kMapPasses + 1;
  parameters.MllrParam().SplitFrames() = kSplitFrames;
  parameters.MllrParam().SplitPasses() = kSplitPasses;
  parameters.MllrParam().SplitRounds() = kSplitRounds;
  parameters.MllrParam().EnrolledLanguageModelWeight() = kEnrolledWeight;
  return parameters;
}

// The store's error of the last failed step.
std::string StoreError(CQxPersistentDataManager& store) {
  return "error " + std::to_string(store.GetErrorRecord().GetErrorID());
}

CQxFileName File(const std::string& path) { return CQxFileName(path.c_str()); }

// The English data's files, tuned ones from the folder "install" beside the corpus.
struct EnglishFiles {
  std::string english, corpus, tuned, stt, library, lexicon;
  QxLanguageFiles Language() const {
    return {File(tuned + "Female.QXAR"), File(tuned + "Male.QXAR"), File(corpus + "English.PHI"),
            File(corpus + "English.RSI"), File(stt + "English.MM"),  File(stt + "English.PHM"),
            File(stt + "English.TBL"),    CQxFileName(),              File(english + "US_ENGLI.LEX"),
            File(tuned + "English.RCP")};
  }
};

// The context's text formats: the punctuation words' flags, which the user lexicon keeps its words' in
// step with.
CQxTextFormatData EnglishTextFormats() {
  CQxTextFormatItemList items;
  for (const QxEnglishPunctuation& mark : QxEnglishPunctuationWords())
    items.Append(CQxTextFormatItem(CQxString(mark.written), mark.flags));
  CQxTextFormatData data;
  data.SetFormatItemList(items);
  return data;
}

// Writes the tuned references and recognizer parameters, the text formats and the acoustic training
// parameters into files.tuned.
int WriteTunedFiles(const EnglishFiles& files, char** tuning) {
  if (!CQxFileSystemDirectory(files.tuned.c_str()).CreateOnDisk()) return Fail("cannot make " + files.tuned);
  const auto tune = [&](CQxAcousticalReferences& references) {
    references.GetAcModelParameter().LanguageModelWeight() = static_cast<uint16_t>(std::stoul(tuning[0]));
    references.GetAcModelParameter().PruningThreshold() = static_cast<uint32_t>(std::stoul(tuning[2]));
  };
  CQxRecSymInventory symbols;
  if (!QxReadObjectFile(File(files.corpus + "English.RSI"), symbols))
    return Fail("cannot read " + files.corpus + "English.RSI");
  CQxAcTrainParamSet training = TrainingParameters(symbols);
  const std::string owners[] = {"Male", "Female"};  // in the order of the users' sexes
  for (uint32_t sex = 0; sex < 2; ++sex) {
    const std::string& owner = owners[sex];
    CQxAcousticalReferences references(0);
    const std::string from = files.corpus + owner + "\\" + owner + ".QXAR";
    if (!QxReadObjectFile(File(from), references)) return Fail("cannot read " + from);
    tune(references);
    if (!WriteObject(files.tuned + owner + ".QXAR", references)) return Fail("cannot write into " + files.tuned);
    const std::string start_file = files.corpus + owner + "\\lda\\" + owner + ".QXAR";
    if (!CQxFileSystemFile(File(start_file)).IsOnDisk()) continue;
    CQxAcousticalReferences start(0);
    if (!QxReadObjectFile(File(start_file), start)) return Fail("cannot read " + start_file);
    tune(start);
    training.SetEnrollmentStart(sex, start);
  }
  CQxRecognizerParameters parameters;
  if (!QxReadObjectFile(File(files.corpus + "English.RCP"), parameters))
    return Fail("cannot read " + files.corpus + "English.RCP");
  parameters.Set(CQxRecognizerParameters::kWordPenalty, static_cast<uint32_t>(std::stoul(tuning[1])));
  parameters.Set(CQxRecognizerParameters::kTargetActiveNodes, kTargetActiveNodes);
  if (!WriteObject(files.tuned + "English.RCP", parameters) ||
      !WriteObject(files.tuned + "English.TXF", EnglishTextFormats()) ||
      !WriteObject(files.tuned + "English.ATP", training) ||
      !WriteObject(files.tuned + "English.AAP", CQxAcAdaptParamSet()))
    return Fail("cannot write into " + files.tuned);
  return 0;
}

int Install(const EnglishFiles& files, const std::string& root, const std::string& user_name) {
  CQxPersistentDataManager store{CQxFileName(root.c_str()), CQxFileName(root.c_str())};
  const CQxLanguage language(kLanguage);
  CQxLanguageList languages;
  if (store.Catalog().LoadLanguageList(languages) && languages.Find(kLanguage) >= 0) return Fail("the store has the language");
  if (!QxInstallLanguageFiles(store, language, files.Language(), files.corpus.c_str()))
    return Fail("the language import failed: " + StoreError(store));
  if (!QxInstallBackgroundLexicon(store, kLanguage, File(files.library), File(files.lexicon), CQxFileName()))
    return Fail("the background-lexicon import failed: " + StoreError(store));
  if (!QxInstallAcousticParameters(store, kLanguage, File(files.tuned + "English.ATP"), CQxFileName()))
    return Fail("the training parameters cannot be stored: " + StoreError(store));
  if (!QxInstallContextFiles(store, kContext, language, File(files.tuned + "English.TXF"),
                             File(files.english + "US_ENGLI.LEX"), File(files.english + "US_ENGLI.LM")))
    return Fail("the context import failed: " + StoreError(store));
  if (!QxInstallUserWithReferences(store, user_name.c_str(), 0, File(files.tuned + "Male.QXAR"), kContext))
    return Fail("the user cannot be stored: " + StoreError(store));
  std::cout << "installed " << kLanguage << " with context " << kContext << " for user " << user_name << "\n";
  return 0;
}

// Lays the English data out as the setup program's data source: the language US English, its
// background lexicon, and the English context in the place of the context "EMC".
int WriteSetupSource(const EnglishFiles& files, const std::string& source) {
  const std::string language = source + "Language\\US_ENGLI\\", lemmora = source + "Lemmora\\Us_Engli\\";
  const std::string context = source + "Context\\EMC\\";
  // The context interface library that the setup's batch run checks.
  const std::string interface_library = source + "Context\\GCC\\TOPILINK.DLL";
  const std::pair<std::string, std::string> copies[] = {
      {files.tuned + "Female.QXAR", language + "FEMALE.ARF"}, {files.tuned + "Male.QXAR", language + "MALE.ARF"},
      {files.corpus + "English.PHI", language + "US_ENGLI.PHI"},
      {files.corpus + "English.RSI", language + "US_ENGLI.SYM"},
      {files.stt + "English.MM", language + "US_ENGLI.MM"},   {files.stt + "English.PHM", language + "US_ENGLI.PHM"},
      {files.stt + "English.TBL", language + "US_ENGLI.TBL"},
      {files.english + "US_ENGLI.LEX", language + "US_ENGLI.TLX"},
      {files.tuned + "English.RCP", language + "US_ENGLI.RCG"}, {files.tuned + "English.ATP", language + "TRAIN.ATP"},
      {files.tuned + "English.AAP", language + "US_ENGLI.AAP"}, {files.library, lemmora + "LEMMORA.DLL"},
      {files.lexicon, lemmora + "US_ENGLI.BLD"},                {files.tuned + "English.TXF", context + "EMC.FRM"},
      {files.english + "US_ENGLI.LEX", context + "EMC.ULX"},  {files.english + "US_ENGLI.LM", context + "EMC.ILM"},
      {QxGetProgramFolder().str() + "TOPILINK.DLL", interface_library}};
  for (const std::string& folder : {language, lemmora, context, source + "Context\\GCC\\"})
    if (!CQxFileSystemDirectory(folder.c_str()).CreateOnDisk()) return Fail("cannot make " + folder);
  for (const auto& [from, to] : copies)
    if (!QxCopyFileAtomically(from.c_str(), to.c_str())) return Fail("cannot copy " + from + " to " + to);
  std::cout << "wrote the setup data source " << source << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool source_form = argc == 10 && std::string(argv[1]) == "-s";
  if (argc != 10)
    return Fail(
        "usage: qxenginstall <data root> <english folder> <transcription folder> <background library> "
        "<background lexicon> <user> <lm weight> <word penalty> <pruning threshold>\n"
        "   or: qxenginstall -s <source folder> <english folder> <transcription folder> <background library> "
        "<background lexicon> <lm weight> <word penalty> <pruning threshold>");
  // Both forms: a folder (data root or data source), then the English data's places.
  char** places = argv + (source_form ? 3 : 2);
  try {
    EnglishFiles files;
    files.english = std::string(places[0]) + "\\";
    files.corpus = files.english + "corpus\\";
    files.tuned = files.corpus + "install\\" + std::to_string(QxGetCurrentProcessId()) + "\\";
    files.stt = std::string(places[1]) + "\\";
    files.library = places[2];
    files.lexicon = places[3];
    const CQxFileSystemDirectory tuned(files.tuned.c_str());
    const int result = [&] {
      if (const int failed = WriteTunedFiles(files, source_form ? places + 4 : places + 5)) return failed;
      if (source_form) return WriteSetupSource(files, std::string(argv[2]) + "\\");
      return Install(files, argv[1], places[4]);
    }();
    tuned.DeleteFromDisk();
    return result;
  } catch (...) {
    return Fail("failed on an exception");
  }
}
