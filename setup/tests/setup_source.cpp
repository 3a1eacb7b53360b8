/*
 * Builds a miniature data source on disk for the tests of the installation. The constructor does
 * all the work: it writes objects in their stored form and copies a few files from the folder of
 * the running program. A failure is added to the error text and the remaining files are still
 * attempted, so one run names everything that is missing. A test should check that text before it
 * installs from the folder.
 */
#include "platform/glyphora/text_format_data.h"
#include "platform/lautmark/acoustical_references.h"
#include "platform/lautmark/phoneme_inventory.h"
#include "platform/lautmark/rec_sym_inventory.h"
#include "recognition/acoustic/adapt_param_set.h"
#include "recognition/acoustic/train_param_set.h"
#include "recognition/lexica/user_lexicon.h"
#include "recognition/models/log_language_model.h"
#include "recognition/records/recognizer_parameters.h"
#include "setup/tests/setup_source.h"

namespace {
// The inventory is made with an explicit count of 3, which must change together with this list.
const char* const kPhonemeNames[] = {"si", "AA", "B"};

// A lexicon with a single word whose transcription is one phoneme long.
CQxUserLexicon OneWordLexicon(const char* spelling) {
  CQxUserLexicon lexicon;
  const signed char code = 2;
  CQxPhonemeSequenceList transcription;
  transcription.AppendCopy(CQxPhonemeSequence(&code, 1));
  uint16_t id = 0;
  lexicon.AddEntry(id, CQxGrapheme(spelling), transcription, 0);
  return lexicon;
}
}  // namespace

QxSetupSource::QxSetupSource(const CQxString& folder) : m_folder(folder) {
  // The relative names are simply appended, so the folder must end in a backslash. The test for
  // empty comes first because back() must not be called on an empty string.
  if (m_folder.IsEmpty() || m_folder.str().back() != '\\') m_folder = m_folder + CQxString("\\");
  const std::string language = "Language\\US_ENGLI\\";
  // A named object, not a temporary, because the symbol inventory below is given its address.
  const CQxPhonemeInventory phonemes(kPhonemeNames, 3);
  Write(language + "FEMALE.ARF", CQxAcousticalReferences(2));
  Write(language + "MALE.ARF", CQxAcousticalReferences(3));
  Write(language + "US_ENGLI.PHI", phonemes);
  Write(language + "US_ENGLI.SYM", CQxRecSymInventory(&phonemes));
  for (const char* extension : {"MM", "PHM", "TBL"})
    WriteBytes(language + "US_ENGLI." + extension, std::string("transcriber ") + extension);
  Write(language + "US_ENGLI.TLX", OneWordLexicon("training"));
  Write(language + "US_ENGLI.RCG", CQxRecognizerParameters::Defaults());
  Write(language + "TRAIN.ATP", CQxAcTrainParamSet());
  Write(language + "US_ENGLI.AAP", CQxAcAdaptParamSet());
  Copy("Lemmora.dll", "Lemmora\\Us_Engli\\LEMMORA.DLL");
  Copy("US_ENGLI.BLD", "Lemmora\\Us_Engli\\US_ENGLI.BLD");
  for (const std::string context : {"EMC", "GCC"}) {
    // For EMC this gives "Context\EMC\EMC", to which the extensions are added.
    const std::string base = "Context\\" + context + "\\" + context;
    Write(base + ".FRM", CQxTextFormatData());
    Write(base + ".ULX", OneWordLexicon("market"));
    Write(base + ".ILM", CQxLogLanguageModel());
  }
  Copy("TOPILINK.DLL", "Context\\GCC\\TOPILINK.DLL");
  Write("User\\BROLV\\BROLV_US.ARF", CQxAcousticalReferences(3));
}

void QxSetupSource::WriteBytes(const std::string& relative, const std::string& bytes) {
  const CQxString path = m_folder + CQxString(relative);
  // The folder is made first; if that fails, the write is skipped and the file is reported once.
  if (!CQxFileSystemDirectory(CQxFileName(path).GetFolder()).CreateOnDisk() || !QxWriteFileAtomically(path, bytes))
    m_error += "cannot write " + relative + "; ";
}

void QxSetupSource::Copy(const char* built_file, const std::string& relative) {
  const CQxString path = m_folder + CQxString(relative);
  // The same order as in WriteBytes(), but the message names the built file, not its place in the
  // data source.
  if (!CQxFileSystemDirectory(CQxFileName(path).GetFolder()).CreateOnDisk() ||
      !QxCopyFileAtomically(QxGetProgramFolder() + CQxString(built_file), path))
    m_error += std::string("cannot copy ") + built_file + "; ";
}

bool QxSetupSource::Break(const std::string& relative) const {
  // The result goes to the caller alone; the error text is left as it is.
  return QxWriteFileAtomically(m_folder + CQxString(relative), "spoilt") != 0;
}
