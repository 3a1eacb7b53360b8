// CQxRecognizerApp: the state, its names and the activities each state offers (Can).
#include "clients/dictalink.h"
#include "clients/dictalink/recognizer_app.h"
#include "clients/dictalink/recognizer_app_parts.h"

namespace {

// Holds the application's state and answers what may be done in it. SetState is where a change is
// announced, GetStateString gives the state's text, and Can joins a fixed table of states and
// activities with what the servers, the document and the last result allow. IdleState works out
// the state to return to when an activity ends.
struct StateName {
  unsigned long state;
  const char* text;
};

// Searched from the top by value, so the order is free; a state missing here is shown as
// "Unknown".
constexpr StateName kStateNames[] = {
    {QXRA_READY, "Ready"},
    {QXRA_NO_DOCUMENT, "Ready, no document"},
    {QXRA_PLAYING, "Playing"},
    {QXRA_WINDING_FORWARD, "Winding forward"},
    {QXRA_WINDING_BACKWARD, "Winding backward"},
    {QXRA_CONNECTING, "Connecting audio"},
    {QXRA_LISTENING, "Listening"},
    {QXRA_RECOGNISING, "Recognising"},
    {QXRA_STOPPING, "Stopping"},
    {QXRA_COMMAND_LISTENING, "Listening for commands"},
    {QXRA_COMMAND_RECOGNISING, "Recognising a command"},
    {QXRA_PREPARING, "Preparing"},
    {QXRA_STARTING, "Starting"},
    {QXRA_ACTIVATED, "Activated"},
    {QXRA_CONSTRUCTED, "Not activated"},
    {QXRA_CHANGING_USER, "Preparing commands"},
    {QXRA_ACTIVATING, "Activating"},
    {QXRA_RECOGNISING_FILE, "Recognising a sound file"},
    {QXRA_ERROR, "Error"},
};

}  // namespace

// Activities possible per state: the Can table.
bool QxRecognizerAppPossible(unsigned long state, unsigned long activity) {
  // Command listening counts as idle, so a dictation or playback can begin from it.
  const bool idle = state == QXRA_READY || state == QXRA_NO_DOCUMENT || state == QXRA_COMMAND_LISTENING;
  // QXRA_STARTING is included so that a dictation can be stopped or aborted before the microphone
  // is on. QXRA_CONNECTING is in neither group and offers nothing.
  const bool dictating = state == QXRA_LISTENING || state == QXRA_RECOGNISING || state == QXRA_RECOGNISING_FILE ||
                         state == QXRA_STARTING;
  switch (activity) {
    case QXRA_CAN_RECORD:
      return idle;
    case QXRA_CAN_STOP_RECORDING:
    case QXRA_CAN_ABORT:
      return dictating;
    case QXRA_CAN_CHANGE_USER:
    case QXRA_CAN_PLAY:
    case QXRA_CAN_FORWARD:
    case QXRA_CAN_BACKWARD:
    case QXRA_CAN_CORRECT:
      return idle;
    case QXRA_CAN_STOP_PLAYING:
      return state == QXRA_PLAYING;
    case QXRA_CAN_STOP_FORWARD:
      return state == QXRA_WINDING_FORWARD;
    case QXRA_CAN_STOP_BACKWARD:
      return state == QXRA_WINDING_BACKWARD;
    default:
      return false;  // adaptation is not offered
  }
}

CQxString CQxRecognizerApp::GetStateString() const {
  for (const StateName& s : kStateNames)
    if (s.state == m_state) return s.text;
  return "Unknown";
}

unsigned long CQxRecognizerApp::Can(unsigned long activity) const {
  if (activity == QXRA_CAN_RECORD && (!m_has_dictation || !m_recorder_available)) return 0;
  if (activity == QXRA_CAN_PLAY || activity == QXRA_CAN_FORWARD || activity == QXRA_CAN_BACKWARD) {
    // A player not yet closed rules out a second start, even if the state is already idle.
    if (!m_player_available || m_player_stage != Player::kClosed) return 0;
    if (m_document == nullptr || m_document->GetSoundFile().GetPath().Length() == 0) return 0;
    // Looked up on disk at each call, so a file deleted meanwhile is noticed without any notice.
    if (GetFileAttributesA(m_document->GetSoundFile().GetPath().GetText()) == INVALID_FILE_ATTRIBUTES) return 0;
  }
  if (activity == QXRA_CAN_CORRECT && m_last_result.Length() == 0) return 0;
  return QxRecognizerAppPossible(m_state, activity) ? 1 : 0;
}

void CQxRecognizerApp::SetState(unsigned long state) {
  if (state == m_state) return;
  const unsigned long old_state = m_state;
  // Set before the notice, so a listener that asks Can or GetStateString gets the new state.
  // Setting the same state again announces nothing.
  m_state = state;
  Notify([&](CQxCommunicator* c) { c->OnStateSet(old_state, state); });
}

unsigned long CQxRecognizerApp::IdleState() const {
  // Command listening comes first, whether or not there is a document.
  if (m_command_stage == Command::kListening) return QXRA_COMMAND_LISTENING;
  return m_document ? QXRA_READY : QXRA_NO_DOCUMENT;
}
