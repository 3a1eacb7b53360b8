// Stream forms of the kernel, the containers and the platform libraries' records.
#include "fuzz/fuzz_target.h"

#include "containers/chunk_scalar_value_list.h"
#include "containers/chunk_value_list.h"
#include "containers/scalar_value_list.h"
#include "containers/value_list.h"
#include "platform/audiary.h"
#include "platform/basalk.h"
#include "platform/glyphora.h"
#include "platform/lautmark.h"
#include "platform/numerel.h"
#include "platform/tessary.h"
#include "recognition/core/testing/synthetic_models.h"
#include "recognition/features/feature_processor.h"

namespace {

// Three lengths: 0, 7 and 300 characters. The last is more than a single byte can count.
std::vector<std::string> StringSeeds() {
  return {QxFuzzWritten(CQxString()), QxFuzzWritten(CQxString("Lumetra")),
          QxFuzzWritten(CQxString(std::string(300, 'x')))};
}

std::vector<std::string> FileNameSeeds() {
  return {QxFuzzWritten(CQxFileName(CQxString("C:\\BREVO\\TESTDATA\\PDS\\user.lex"))), QxFuzzWritten(CQxFileName())};
}

// One header with a text and one with an empty text, under different version numbers.
std::vector<std::string> VersionHeaderSeeds() {
  return {QxFuzzWritten(CQxVersionHeader(1, "User Lexicon")), QxFuzzWritten(CQxVersionHeader(7, ""))};
}

// T is the type the items are built from and need not be the list's own element type: the lists of
// CQxString are filled from an array of Text. T must be constructible from an int.
template <class List, class T>
std::vector<std::string> ListSeeds() {
  List empty, some;
  // For the number lists these are the values 7, 1007 and 2007; for the string lists they are the
  // texts "7", "1007" and "2007".
  const T items[] = {T(7), T(1007), T(2007)};
  some.Insert(items, 3, -1);
  return {QxFuzzWritten(empty), QxFuzzWritten(some)};
}

// Strings for the lists of objects.
struct Text : CQxString {
  // Turns the number into its decimal digits, which lets ListSeeds write T(7) for strings and
  // numbers alike. Keep this type free of data members: an array of Text read through a CQxString
  // pointer is stepped through by the size of CQxString.
  explicit Text(int n) : CQxString(std::to_string(n)) {}
};

std::vector<std::string> MatrixSeeds() {
  CQxMatrix<float> m(2, 3);
  // The cells run row by row from 0 to 1.25 in steps of a quarter; for example r = 1, c = 2 gives
  // 5 / 4 = 1.25. Quarters are exact in a float, so no rounding enters the seed.
  for (unsigned long r = 0; r < 2; ++r)
    for (unsigned long c = 0; c < 3; ++c) m(r, c) = static_cast<float>(r * 3 + c) / 4;
  return {QxFuzzWritten(m), QxFuzzWritten(CQxMatrix<float>())};
}

std::vector<std::string> PhonemeSequenceListSeeds() {
  CQxPhonemeSequenceList list;
  CQxPhonemeSequence a, b;
  // The sequences get different lengths, 2 3 4 and a lone 5, and both are filled before they are
  // added to the list.
  for (signed char p : {2, 3, 4}) a.Append(p);
  b.Append(5);
  list.AppendCopy(a);
  list.AppendCopy(b);
  return {QxFuzzWritten(list), QxFuzzWritten(CQxPhonemeSequenceList())};
}

using StringList = CQxValueList<CQxString>;
using NumberList = CQxScalarValueList<unsigned long>;
using StringChunkList = CQxChunkValueList<CQxString>;
using NumberChunkList = CQxChunkScalarValueList<unsigned long>;
// These four are pointers to instances of ListSeeds. They give each instance a name without a
// comma: written directly as a macro argument, ListSeeds<StringList, Text> would be split in two
// at its comma. A function's address is a constant, so they are set before any dynamic
// initialisation runs.
const auto StringListSeeds = ListSeeds<StringList, Text>;
const auto NumberListSeeds = ListSeeds<NumberList, unsigned long>;
const auto StringChunkListSeeds = ListSeeds<StringChunkList, Text>;
const auto NumberChunkListSeeds = ListSeeds<NumberChunkList, unsigned long>;

// Models as the core's tests make them: five phonemes, their symbols, references with two prototypes.
const QxSyntheticModels& Models() {
  // Built on the first call and then shared by the seed functions below, so the models are made
  // once. They are handed out as const because every caller sees the same object.
  static const QxSyntheticModels models = QxSyntheticModels::Make(5, 1);
  return models;
}
// The second seed is a default inventory next to the filled one.
std::vector<std::string> PhonemeInventorySeeds() { return {QxFuzzWritten(*Models().phonemes), QxFuzzWritten(CQxPhonemeInventory())}; }
std::vector<std::string> SymbolSeeds() { return {QxFuzzWritten(*Models().symbols)}; }
std::vector<std::string> ReferenceSeeds() { return {QxFuzzWritten(*Models().references)}; }
// Writes segment 0 of the same references that ReferenceSeeds writes whole. The pointer is
// dereferenced unchecked, so the synthetic models must have at least one segment.
std::vector<std::string> SegmentSeeds() { return {QxFuzzWritten(*Models().references->GetSegmentPtr(0))}; }
// The default front end, and the same with the linear discriminant the English references carry.
std::vector<std::string> FrontEndSeeds() {
  // The discriminant is appended to this local descriptor; the first seed below comes from a fresh
  // call and so stays without it.
  CQxFrontEndDescriptor lda = QxDefaultFrontEndDescriptor();
  CQxMatrix<float> projection(96, 32);
  // Puts an identity block into the middle third of the 96 rows: k = 0 sets row 32, column 0, and
  // k = 31 sets row 63, column 31. Rows 0 to 31 and 64 to 95 keep what the constructor gave them.
  for (unsigned long k = 0; k < 32; ++k) projection(32 + k, k) = 1;
  lda.Append(CQxLdaFeatureDsc(projection));
  return {QxFuzzWritten(QxDefaultFrontEndDescriptor()), QxFuzzWritten(lda)};
}

}  // namespace

QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(string, "kernel/string", CQxString, StringSeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(file_name, "kernel/file-name", CQxFileName, FileNameSeeds);
QX_FUZZ_STREAM_TARGET(version_header, "kernel/version-header", CQxVersionHeader, VersionHeaderSeeds);
// The list targets use the aliases declared above, each paired with the seed pointer made for the
// same list type.
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(value_list, "containers/value-list", StringList, StringListSeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(scalar_value_list, "containers/scalar-value-list", NumberList, NumberListSeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(chunk_value_list, "containers/chunk-value-list", StringChunkList, StringChunkListSeeds);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(chunk_scalar_value_list, "containers/chunk-scalar-value-list", NumberChunkList,
                      NumberChunkListSeeds);
QX_FUZZ_STREAM_TARGET(matrix, "numerel/matrix", CQxMatrix<float>, MatrixSeeds);
// Types with no seed function of their own in this file take QxFuzzDefaultSeed. It has a single
// template argument, so it can stand in the macro call without an alias.
QX_FUZZ_STREAM_TARGET(sound_file_section, "audiary/sound-file-section", CQxSoundfileSection,
                      QxFuzzDefaultSeed<CQxSoundfileSection>);
QX_FUZZ_STREAM_TARGET(text_format_data, "glyphora/text-format-data", CQxTextFormatData, QxFuzzDefaultSeed<CQxTextFormatData>);
QX_FUZZ_STREAM_TARGET_LEAVES_PARTIAL(phoneme_sequences, "lautmark/phoneme-sequence-list", CQxPhonemeSequenceList,
                      PhonemeSequenceListSeeds);
QX_FUZZ_STREAM_TARGET(phoneme_inventory, "lautmark/phoneme-inventory", CQxPhonemeInventory, PhonemeInventorySeeds);
QX_FUZZ_STREAM_TARGET(general_info, "lautmark/general-info", CQxGeneralInfo, QxFuzzDefaultSeed<CQxGeneralInfo>);
// The segment, symbol and reference targets and the phoneme inventory draw on the one set of
// synthetic models, so a change to Models() alters the seeds of all four.
QX_FUZZ_STREAM_TARGET(rcg_segment, "lautmark/rcg-segment", CQxRcgSegment, SegmentSeeds);
QX_FUZZ_STREAM_TARGET(rec_sym_inventory, "lautmark/rec-sym-inventory", CQxRecSymInventory, SymbolSeeds);
QX_FUZZ_STREAM_TARGET(front_end_descriptor, "lautmark/front-end-descriptor", CQxFrontEndDescriptor, FrontEndSeeds);
QX_FUZZ_STREAM_TARGET(acoustical_references, "lautmark/acoustical-references", CQxAcousticalReferences,
                      ReferenceSeeds);
QX_FUZZ_STREAM_TARGET(ac_model_parameter, "lautmark/ac-model-parameter", CQxAcModelParameter,
                      QxFuzzDefaultSeed<CQxAcModelParameter>);
QX_FUZZ_STREAM_TARGET(train_result, "lautmark/train-result", CQxTrainResult, QxFuzzDefaultSeed<CQxTrainResult>);
// From here on every target starts from QxFuzzDefaultSeed alone; a type that needs a filled
// example wants a seed function like those above.
QX_FUZZ_STREAM_TARGET(word_list, "tessary/word-list", CQxWordList, QxFuzzDefaultSeed<CQxWordList>);
QX_FUZZ_STREAM_TARGET(mail_settings, "tessary/mail-settings", CQxMailSettings, QxFuzzDefaultSeed<CQxMailSettings>);
QX_FUZZ_STREAM_TARGET(context_selection, "tessary/context-selection", CQxContextSelection,
                      QxFuzzDefaultSeed<CQxContextSelection>);
QX_FUZZ_STREAM_TARGET(background_lexicon_info, "tessary/background-lexicon-info", CQxBackgroundLexiconInfo,
                      QxFuzzDefaultSeed<CQxBackgroundLexiconInfo>);
QX_FUZZ_STREAM_TARGET(phonetic_transcription_data, "tessary/phonetic-transcription-data",
                      CQxPhoneticTranscriptionData, QxFuzzDefaultSeed<CQxPhoneticTranscriptionData>);
QX_FUZZ_STREAM_TARGET(language_model_data, "tessary/language-model-data", CQxLanguageModelData,
                      QxFuzzDefaultSeed<CQxLanguageModelData>);
QX_FUZZ_STREAM_TARGET(lexicon_data, "tessary/lexicon-data", CQxLexiconData, QxFuzzDefaultSeed<CQxLexiconData>);
QX_FUZZ_STREAM_TARGET(user, "tessary/user", CQxUser, QxFuzzDefaultSeed<CQxUser>);
QX_FUZZ_STREAM_TARGET(result_word_path, "tessary/result-word-path", CQxResultWordPath, QxFuzzDefaultSeed<CQxResultWordPath>);
QX_FUZZ_STREAM_TARGET(ac_ad_info, "tessary/ac-ad-info", CQxAcAdInfo, QxFuzzDefaultSeed<CQxAcAdInfo>);
QX_FUZZ_STREAM_TARGET(lemmora_info, "tessary/lemmora-info", CQxLemmoraInfo, QxFuzzDefaultSeed<CQxLemmoraInfo>);
// The type is spelled Paramters, as the class is declared, while the target's own names use the
// usual spelling.
QX_FUZZ_STREAM_TARGET(initial_training_parameters, "tessary/initial-training-parameters",
                      CQxInitialTrainingParamters, QxFuzzDefaultSeed<CQxInitialTrainingParamters>);
QX_FUZZ_STREAM_TARGET(bitmap, "tessary/bitmap", CQxBitmap, QxFuzzDefaultSeed<CQxBitmap>);
QX_FUZZ_STREAM_TARGET(context, "tessary/context", CQxContext, QxFuzzDefaultSeed<CQxContext>);
QX_FUZZ_STREAM_TARGET(recognizer_statistics, "tessary/recognizer-statistics", CQxRecognizerStatistics,
                      QxFuzzDefaultSeed<CQxRecognizerStatistics>);
