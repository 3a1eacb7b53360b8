// The recognizer application's reader of the servers' messages: notices and replies of the dictation
// and command recognizers, of the recorder, of the player and of the short-term adaptation server, as
// frames; and the button control's
// reader of the control server's replies and events. Each input meets a new object that is not
// registered (what it would send goes nowhere).
#include "fuzz/fuzz_frames.h"
#include "fuzz/fuzz_target.h"
#include "clients/dictalink.h"
#include "platform/tessary/recognition_result.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/control_protocol.h"
#include "protocols/player_protocol.h"
#include "protocols/recorder_protocol.h"
#include "protocols/short_term_adaptation_protocol.h"
#include "recognition/lexica/lexicon_ids.h"

namespace {

// A message from server with id, as the application receives it.
CQxMessage FromServer(unsigned long id, const char* server) {
  CQxMessage m;
  m.SetFunctionID(id);
  m.SetDirection(QXDIR_SERVER_TO_APP);
  // The server's name fills the first two parts of the sender and the second part of the receiver;
  // the application's own name stands in the receiver's first part.
  m.Sender() = CQxTelvanAddress(server, server, "");
  m.Receiver() = CQxTelvanAddress("QXRECOGNIZERAPP", server, "");
  return m;
}

// The comma starts and ends at 300, so the list holds a word of no length beside one that lasts
// from 0 to 300.
CQxWordList SomeWords() {
  CQxWordList words;
  words.Append(CQxWord("Low", 0, 300, 0));
  words.Append(CQxWord(",", 300, 300, 0x40000000));
  return words;
}

// One variable, m, serves nearly every seed. Each assignment from FromServer replaces the whole
// message, so the values streamed for one seed do not run into the next; a frame must therefore be
// encoded before m is assigned again. The order of the streamed values is the layout of the body,
// so changing it changes the seed.
std::vector<std::string> Seeds() {
  const char* dictation = kQxDictationRecognizerName;
  const char* command = kQxCommandRecognizerName;
  std::vector<std::string> seeds;
  CQxMessage m = FromServer(QXRCG_RESULT, dictation);
  m << CQxRecognitionResult() << SomeWords();
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QXRCG_PREVIEW, dictation);
  m << SomeWords();
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QXRCG_PREPARE_ERROR, dictation);
  m << static_cast<unsigned long>(QXRCG_REFERENCES);
  seeds.push_back(QxEncodeFrame(m));
  // This notice has no body, so it is encoded straight from FromServer without passing through m.
  seeds.push_back(QxEncodeFrame(FromServer(QXRCG_STOPPED, dictation)));
  m = FromServer(QXRCG_COMMAND_RECOGNISED, command);
  CQxAnnotationList annotations;
  annotations.Set("A", "copy");
  // The list outlives this seed: the one for QXRCG_NO_COMMAND below sends the same words, so a
  // word added here changes both.
  CQxWordList heard_words;
  heard_words.Append(CQxWord("copy", 0, 0, 0));
  m << CQxString("Edit") << annotations << CQxRecognitionResult() << heard_words;
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QXRCG_NO_COMMAND, command);
  CQxRecognitionResult heard;
  // Unlike the empty results sent above, this one has a best path, silence followed by the first
  // word id, so the seed also covers a result with entries in it.
  heard.GetBestWordPath().Append(CQxResultWord(SILENCE_ID));
  heard.GetBestWordPath().Append(CQxResultWord(kQxFirstWordID));
  m << heard << heard_words;
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QXRCG_ADD_GRAMMAR_ERROR, command);
  CQxGrammarStringList messages;
  messages.Append("line 1, column 2: expected a rule name");
  // The cast sends the code as an unsigned long whatever the type of the constant. The messages
  // list is used once more below as the body of the commands list.
  m << static_cast<unsigned long>(QXRCG_ERR_START_FAILED) << messages;
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QXRCG_GRAMMAR_COMMANDS_LIST, command);
  m << messages;
  seeds.push_back(QxEncodeFrame(m));
  // The reply bears the id of the request it answers; only the direction set in FromServer marks
  // it as coming from the server. The number 5 leads the body of each recorder and player seed
  // from here on.
  m = FromServer(QXTORECORDER_OPEN, kQxRecorderServerName);
  m << 5ul;
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QXFROMRECORDER_LEVEL, kQxRecorderServerName);
  m << 5ul << 42ul;
  seeds.push_back(QxEncodeFrame(m));
  // The id of an error reply is worked out from the id of the request that failed, and that
  // request's id is also sent as the last value of the body.
  m = FromServer(QxRecorderErrorReply(QXTORECORDER_ADD_OUTPUT), kQxRecorderServerName);
  m << 5ul << 48ul << static_cast<unsigned long>(QXTORECORDER_ADD_OUTPUT);
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QXFROMRECORDER_LENGTH, kQxRecorderServerName);
  m << 5ul << 100ul;
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QXTORECORDER_REMOVE_OUTPUT, kQxRecorderServerName);
  m << 5ul;
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(kQxAdLMAdapted, kQxShortTermAdaptationServerName);
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(kQxAdDiagAdaptLM, kQxShortTermAdaptationServerName);
  m << static_cast<unsigned long>(QXAD_LM_ADAPTATION);
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QXTOPLAYER_OPEN, kQxPlayerServerName);
  m << 5ul;
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QXFROMPLAYER_LEVEL, kQxPlayerServerName);
  m << 5ul << 42ul;
  seeds.push_back(QxEncodeFrame(m));
  m = FromServer(QxPlayerErrorReply(QXTOPLAYER_SET_INPUT), kQxPlayerServerName);
  m << 5ul << 48ul << static_cast<unsigned long>(QXTOPLAYER_SET_INPUT);
  seeds.push_back(QxEncodeFrame(m));
  return seeds;
}

std::vector<std::string> ControlSeeds() {
  std::vector<std::string> seeds;
  // The three events share one layout, device id and then button, so a single loop builds them
  // all.
  for (unsigned long id : {QXFROMCTRL_NEW_STATE, QXFROMCTRL_STATE_RELEASED, QXFROMCTRL_FSW_BUTTON_PRESSED}) {
    CQxMessage m = FromServer(id, kQxControlServerName);
    m << kQxControlFocusDeviceId << static_cast<unsigned long>(QXCTRL_BUTTON_FORWARD);
    seeds.push_back(QxEncodeFrame(m));
  }
  CQxMessage m = FromServer(QXFROMCTRL_NOT_SUPPORTED, kQxControlServerName);
  m << 1ul << kQxControlErrorNotSupported << 10ul;
  seeds.push_back(QxEncodeFrame(m));
  seeds.push_back(QxEncodeFrame(FromServer(QXFROMCTRL_SHUTDOWN_NOTICE, kQxControlServerName)));
  return seeds;
}

QxFuzzResult ReadControlMessage(std::istream& in) {
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  CQxRecognizerApp app;
  // The button control is given the address of the application, so it is declared second and
  // destroyed first, while the application still exists.
  CQxRcgAppButtonControl buttons(&app);
  buttons.OnReceived(message);
  return std::string();
}

// A frame that does not decode is rejected before an application is made. One that decodes counts
// as accepted whatever the application does with it, since OnReceived gives no verdict here; a
// fault shows only as a crash.
QxFuzzResult ReadServerMessage(std::istream& in) {
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  CQxRecognizerApp app;
  app.OnReceived(message);
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(recognizer_app_messages, "messages/recognizer-application", Seeds, ReadServerMessage);
QX_FUZZ_TARGET(button_control_messages, "messages/button-control", ControlSeeds, ReadControlMessage);
