// CQxRecognizerApp: playback and winding of the document's sound file through the audio server's player.
#include <string>

#include "clients/dictalink.h"
#include "clients/dictalink/recognizer_app.h"
#include "clients/dictalink/recognizer_app_parts.h"
#include "platform/audiary/audio_endpoint.h"
#include "protocols/player_protocol.h"

// Plays and winds the document's sound file by a chain of requests, each sent when the answer to
// the one before arrives. StartPlayback opens the player; OnPlayerMessage then sets the file as
// input, starts it and closes the player when it stops. m_player_stage tells how far the chain has
// come, while m_state tells whether it is playing or winding and so picks the start request. The
// public methods only pair an activity with its state.
unsigned long CQxRecognizerApp::StartPlaying() { return StartPlayback(QXRA_CAN_PLAY, QXRA_PLAYING); }
unsigned long CQxRecognizerApp::StopPlaying() { return StopPlayback(QXRA_PLAYING); }
unsigned long CQxRecognizerApp::StartForward() { return StartPlayback(QXRA_CAN_FORWARD, QXRA_WINDING_FORWARD); }
unsigned long CQxRecognizerApp::StopForward() { return StopPlayback(QXRA_WINDING_FORWARD); }
unsigned long CQxRecognizerApp::StartBackward() { return StartPlayback(QXRA_CAN_BACKWARD, QXRA_WINDING_BACKWARD); }
unsigned long CQxRecognizerApp::StopBackward() { return StopPlayback(QXRA_WINDING_BACKWARD); }

unsigned long CQxRecognizerApp::WindingTick() const {
  return m_state == QXRA_WINDING_FORWARD || m_state == QXRA_WINDING_BACKWARD ? 1 : 0;
}

// A result of 1 means only that the open request was sent; sound follows once the later answers
// have come. A missing file or a player still open makes Can refuse.
unsigned long CQxRecognizerApp::StartPlayback(unsigned long activity, unsigned long state) {
  CQxMvTracer trace("CQxRecognizerApp::StartPlayback");
  if (!Can(activity)) return 0;
  m_player_stage = Player::kOpening;
  m_player_stop_asked = false;
  SetState(state);
  return SendPlayer(QXTOPLAYER_OPEN, CQxMessage()) ? 1 : 0;
}

unsigned long CQxRecognizerApp::StopPlayback(unsigned long state) {
  CQxMvTracer trace("CQxRecognizerApp::StopPlayback");
  // The state must match the kind of stop: StopForward during plain playing returns 0, and so does
  // a second stop while the first waits for the player's id.
  if (m_state != state || m_player_stop_asked) return 0;
  switch (m_player_stage) {
    case Player::kOpening:
      m_player_stop_asked = true;  // carried out when the player's id is known
      return 1;
    case Player::kSettingInput:
      // Nothing runs yet, so no stopped notice would come to end the playback; it is ended here.
      ClosePlayer();
      PlaybackEnded();
      return 1;
    case Player::kStarting:
    case Player::kRunning: {
      // The player is closed later, by the stopped notice. A further stop meets kStopping, falls
      // to the default and returns 0.
      m_player_stage = Player::kStopping;
      CQxMessage stop;
      stop << m_player_id;
      return SendPlayer(QXTOPLAYER_STOP, stop) ? 1 : 0;
    }
    default:
      return 0;
  }
}

bool CQxRecognizerApp::SendPlayer(unsigned long id, const CQxMessage& body) {
  // Copied because the function id has to be set and the body is const.
  CQxMessage request(body);
  request.SetFunctionID(id);
  if (SendRequest(kQxPlayerServerName, request)) return true;
  Fail(QXRA_PROXY_PLAYER, 0, CQxString(QxPlayerRequestName(id)) + CQxString(" could not be sent"));
  return false;
}

void CQxRecognizerApp::ClosePlayer() {
  // Read before the stage is overwritten. While opening, the player's id is not known yet, so
  // there is nothing to name in a close request.
  const bool open = m_player_stage != Player::kClosed && m_player_stage != Player::kOpening;
  m_player_stage = Player::kClosed;
  m_player_stop_asked = false;
  if (!open) return;
  CQxMessage close;
  close.SetFunctionID(QXTOPLAYER_CLOSE);
  close << m_player_id;
  SendRequest(kQxPlayerServerName, close);
}

void CQxRecognizerApp::PlaybackEnded() {
  // Other states are left alone: if the player is lost while the state is QXRA_LISTENING, the
  // dictation keeps its state.
  if (m_state == QXRA_PLAYING || m_state == QXRA_WINDING_FORWARD || m_state == QXRA_WINDING_BACKWARD)
    SetState(IdleState());
}

void CQxRecognizerApp::OnPlayerMessage(CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  unsigned long device = 0;
  message >> device;
  // Error replies lie between the offset and the position notice (the broker's shut-down has none).
  const bool error_reply = id > kQxPlayerErrorOffset && id < QXFROMPLAYER_POSITION;
  if (id == QXFROMPLAYER_ERROR || error_reply) {
    unsigned long code = 0;
    message >> code;
    // An error arriving after the player was closed concerns nothing under way and is dropped.
    if (m_player_stage == Player::kClosed) return;
    return Fail(QXRA_PROXY_PLAYER, code, QxAudioErrorMessage(QxPlayerMessageName(id), code));
  }
  if (m_player_stage == Player::kOpening && id == QXTOPLAYER_OPEN) {
    m_player_id = device;
    m_player_stage = Player::kSettingInput;
    // The stop that StopPlayback put off: now that the id is known, the player can be closed
    // without ever being started.
    if (m_player_stop_asked) {
      ClosePlayer();
      return PlaybackEnded();
    }
    CQxMessage input;
    input << m_player_id << CQxAudioInputDevice(m_document->GetSoundFile().GetPath(), AUDIOINPUT_FILE);
    SendPlayer(QXTOPLAYER_SET_INPUT, input);
    return;
  }
  // Drops what belongs to another player or arrives after the close.
  if (device != m_player_id || m_player_stage == Player::kClosed || m_player_stage == Player::kOpening) return;
  switch (id) {
    case QXTOPLAYER_SET_INPUT: {
      // A repeated answer finds the stage moved on and cannot start the player twice.
      if (m_player_stage != Player::kSettingInput) return;
      m_player_stage = Player::kStarting;
      CQxMessage start;
      start << m_player_id;
      const unsigned long request = m_state == QXRA_WINDING_FORWARD    ? QXTOPLAYER_FAST_FORWARD
                                    : m_state == QXRA_WINDING_BACKWARD ? QXTOPLAYER_FAST_REWIND
                                                                       : QXTOPLAYER_START;
      SendPlayer(request, start);
      return;
    }
    case QXFROMPLAYER_STARTED:
    case QXFROMPLAYER_FORWARD:
    case QXFROMPLAYER_REWIND:
      // A started notice that crosses with a stop request must not turn kStopping back into
      // kRunning.
      if (m_player_stage == Player::kStarting) m_player_stage = Player::kRunning;
      return;
    case QXFROMPLAYER_STOPPED:
    case QXFROMPLAYER_FORWARD_STOP:
    case QXFROMPLAYER_REWIND_STOP:
      // After a stop, or at the file's end (or start, winding backward).
      ClosePlayer();
      return PlaybackEnded();
    case QXFROMPLAYER_LEVEL: {
      unsigned long level = 0;
      message >> level;
      Notify([level](CQxCommunicator* c) { c->OnAudioLevel(level); });
      return;
    }
    default:
      return;  // positions: nothing here shows them
  }
}
