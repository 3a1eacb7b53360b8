/*
 * Turns one recognised spelling result into key strokes or a mode change. ExecuteAfterSaid
 * branches on annotation A: letters and keys are collected in a local stroke list that is sent
 * once at the end, while commands go to RunCommand, which acts at once. The caps flag is the state
 * that lasts between results; two commands set it and later letters read it.
 */
#include "frontend/commands/groups/spelling_command_data.h"

#include <utility>

#include "frontend/app/mervalo_engine.h"
#include "clients/dictalink/mv_tracer.h"

namespace {

// The commands of spelling mode (annotation B of a command).
enum SpellingCommand : long {
  kStartDictation = 1,
  kGoToSleep = 2,
  kMicrophoneOff = 3,
  kWhatCanISay = 4,
  kBackspace = 5,
  kDelete = 6,
  kSpace = 7,
  kCapsOn = 8,
  kCapsOff = 9,
  kStopSpelling = 10
};

}  // namespace

CQxSpellingCommandExecuter::CQxSpellingCommandExecuter(QxKeyScan key_scan) : m_key_scan(std::move(key_scan)) {}

unsigned long CQxSpellingCommandExecuter::ExecuteAfterSaid(CQxCommandResult& result) {
  CQxMvTracer trace("CQxSpellingCommandExecuter::ExecuteAfterSaid");
  QxKeyStrokes keys;
  switch (result.A().Integer()) {
    case kQxSpelledLetter: {
      const char letter = result.B().String().GetText()[0];
      if (letter == '\0') return 0;
      // C can override the caps flag: with caps on, a C of 3 leaves Shift out, and with caps off,
      // a C of 1 puts it in.
      QxAddSpelledLetter(letter, result.C().Integer(), m_caps != 0, m_key_scan, &keys);
      break;
    }
    case kQxSpellingCommand:
      RunCommand(result.B().Integer());
      return 1;
    case kQxSpelledKey:
      // A refused key returns before Send, so nothing is typed. With C 2, B "65" and D 2 the
      // character A is typed three times.
      if (!QxAddSpelledKey(result.C().Integer(), result.B().String(), result.D().Integer(), m_key_scan, &keys)) {
        trace.Log(kQxCommandTraceCategories, "no key for form %ld, value \"%s\"", result.C().Integer(),
                  result.B().String().GetText());
        return 0;
      }
      break;
    default:
      return 1;
  }
  keys.Send();
  return 1;
}

void CQxSpellingCommandExecuter::RunCommand(long command) {
  CQxMervaloEngine* engine = CQxMervaloEngine::GetEngine();
  switch (command) {
    case kStartDictation:
      // The comma keeps both calls under the null check; spelling is ended before recognition
      // starts.
      if (engine != nullptr) engine->StopSpelling(), engine->StartRecognition();
      break;
    case kGoToSleep:
      if (engine != nullptr) engine->GoToSleep();
      break;
    case kMicrophoneOff:
      if (engine != nullptr) engine->LeaveCommandMode(0);
      break;
    case kWhatCanISay:
      if (engine != nullptr && engine->GetBar() != nullptr) engine->GetBar()->OnWhatCanISay();
      break;
    case kBackspace:
      QxKeyStrokes().Tap(VK_BACK).Send();
      break;
    case kDelete:
      QxKeyStrokes().Tap(VK_DELETE).Send();
      break;
    case kSpace:
      QxKeyStrokes().Tap(VK_SPACE).Send();
      break;
    case kCapsOn:
      m_caps = 1;
      break;
    case kCapsOff:
      m_caps = 0;
      break;
    case kStopSpelling:
      if (engine != nullptr) engine->StopSpelling();
      break;
    default:
      break;
  }
}

CQxSpellingCommandData::CQxSpellingCommandData(const CQxString& folder) {
  SetName(kTitle);
  SetGrammarFileName(FileBesideProgram(kGrammarFile, folder));
}
