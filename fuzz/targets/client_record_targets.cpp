// What clients and recorders send: the records of a dictation and of a command grammar, the grammar
// itself (as text through the tokenizer and as a token list through the builder), the audio stream's
// objects, and WAVE files through the sound file.
#include "fuzz/fuzz_target.h"
#include "platform/audiary.h"
#include "platform/basalk.h"
#include "platform/syntarel.h"
#include "platform/tessary.h"

namespace {

const char* const kGrammar =
    "<root> = <cmd1> [#A=4242] | <cmd2> <target> [#A=4242].\n"
    "<cmd1> = \"explore\" [#B=2] | \"edit\" [#B=5].\n"
    "<cmd2> = <cmd1> | \"select\" [#B=3].\n"
    "inline <target> = \"Readme\"\"txt\" [#C=0] | \n\"\" [#C=1] | \n\"drive\"\"C\" [#C=2].\n";

CQxTokenList GrammarTokens() {
  CQxTokenList tokens;
  CQxGrammarStringList messages;
  QxTokenizeGrammar(kGrammar, &tokens, &messages);
  return tokens;
}

std::vector<std::string> TokenListSeeds() { return {QxFuzzWritten(GrammarTokens()), QxFuzzWritten(CQxTokenList())}; }

std::vector<std::string> AnnotationListSeeds() {
  CQxAnnotationList list;
  list.Set("A", "4242");
  list.Set("C", "notepad.exe");
  return {QxFuzzWritten(list)};
}

std::vector<std::string> DictationSeeds() {
  return {QxFuzzWritten(CQxRecognitionDictation("Letter", CQxUser("Anna", 1), CQxContextSelection()))};
}

std::vector<std::string> WordSeeds() { return {QxFuzzWritten(CQxWord("Lumetra", 200, 640, 3))}; }

std::vector<std::string> AudioDataSeeds() {
  CQxAudioData data;
  const char samples[] = "\x01\x02\x03\x04\x05\x06\x07\x08";
  data.SetData(samples, 8);
  return {QxFuzzWritten(data), QxFuzzWritten(CQxAudioData())};
}

std::vector<std::string> TimestampSeeds() { return {QxFuzzWritten(CQxAudioTimestamp(1234))}; }
std::vector<std::string> NoSeeds() { return {std::string()}; }

// A grammar that builds must answer the id questions after binding.
bool Builds(const CQxTokenList& tokens) {
  CQxExtendedGrammar grammar;
  CQxGrammarStringList messages;
  CQxGrammarBuilder builder(&grammar, tokens);
  if (builder.GetError(&messages) != QXGR_OK) return false;
  grammar.CreateHash();
  return true;
}

std::vector<std::string> GrammarTextSeeds() {
  return {kGrammar,
          "<root> = <start command> <application name>.\n"
          "<start command> = \"Run\" | \"Start\" .<application name> = \"Notepad\" [ #A=\"notepad.exe\" ; ] |\n"
          "                     \"Calculator\" [ #A=\"calc.exe\" ; ].\n"};
}

// Accepted when the text tokenizes and builds (its tokens are the token-list target's).
QxFuzzResult ReadGrammarText(std::istream& in) {
  CQxTokenList tokens;
  CQxGrammarStringList messages;
  if (QxTokenizeGrammar(CQxString(QxFuzzReadAll(in)), &tokens, &messages) != QXGR_OK || !Builds(tokens))
    return std::nullopt;
  return std::string();
}

// A token list as a client sends it to the command recognizer, which builds its grammar from it.
QxFuzzResult ReadGrammarTokens(std::istream& in) {
  CQxTokenList tokens;
  in >> tokens;
  if (in.fail() || !Builds(tokens)) return std::nullopt;
  return QxFuzzWritten(tokens);
}

// WAVE files: the sound file's audio is read whole and written to a new file.
std::string WaveOf(const CQxAudioData& data) {
  const std::string path = QxFuzzScratchFolder() + "saved.wav";
  CQxFileSystemFile(CQxFileName(CQxString(path))).DeleteFromDisk();
  {
    CQxTheSoundFile out(CQxString(path), 1, QXAUDIO_DATAFORMAT_PCM16_16KHZ, 0);
    if (data.GetLength() > 0) out.Write(data, kQxSoundFilePosEnd);
  }
  std::string bytes;
  QxReadWholeFile(CQxString(path), &bytes);
  return bytes;
}

std::vector<std::string> WaveSeeds() {
  CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  std::string samples;
  for (int i = 0; i < 64; ++i) samples += static_cast<char>(i * 3), samples += static_cast<char>(i);
  data.SetData(samples.data(), static_cast<unsigned long>(samples.size()));
  return {WaveOf(data), WaveOf(CQxAudioData())};
}

QxFuzzResult ReadWave(std::istream& in) {
  const std::string path = QxFuzzScratchFile("fuzz.wav", QxFuzzReadAll(in));
  CQxAudioData data(QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  {
    CQxTheSoundFile file(CQxString(path), 0, QXAUDIO_DATAFORMAT_DEFAULT, 0);
    file.Read(0, file.GetLengthMs(), &data);
  }
  return WaveOf(data);
}

}  // namespace

QX_FUZZ_STREAM_TARGET(token_list, "tessary/token-list", CQxTokenList, TokenListSeeds);
QX_FUZZ_STREAM_TARGET(annotation_list, "tessary/annotation-list", CQxAnnotationList, AnnotationListSeeds);
QX_FUZZ_STREAM_TARGET(recognition_dictation, "tessary/recognition-dictation", CQxRecognitionDictation,
                      DictationSeeds);
QX_FUZZ_STREAM_TARGET(word, "tessary/word", CQxWord, WordSeeds);
QX_FUZZ_TARGET(grammar_text, "syntarel/grammar-text", GrammarTextSeeds, ReadGrammarText);
QX_FUZZ_TARGET(grammar_tokens, "syntarel/grammar-tokens", TokenListSeeds, ReadGrammarTokens);
QX_FUZZ_STREAM_TARGET(audio_data, "audiary/audio-data", CQxAudioData, AudioDataSeeds);
QX_FUZZ_STREAM_TARGET(audio_timestamp, "audiary/audio-timestamp", CQxAudioTimestamp, TimestampSeeds);
QX_FUZZ_STREAM_TARGET(audio_eos, "audiary/audio-eos", CQxAudioEOS, NoSeeds);
QX_FUZZ_STREAM_TARGET(audio_stop, "audiary/audio-stop", CQxAudioStop, NoSeeds);
QX_FUZZ_TARGET(wave_file, "audiary/wave-file", WaveSeeds, ReadWave);
