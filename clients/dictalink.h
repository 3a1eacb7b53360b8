// Recognizer-application library: what the front-end uses to reach the recognizers and the audio
// server. CQxRecognizerApp runs dictation and command recognition as one registered application and
// reports every state change to its communicators; executers receive the recognised commands of
// their groups. This header fixes the numbers callers compare with.
#ifndef CLIENTS_DICTALINK_H
#define CLIENTS_DICTALINK_H

// GetState. Recognition into the bound window runs in 7, 8 and 19.
enum QXRA_STATE : unsigned long {
  QXRA_READY = 0,                  // idle, a document is bound
  QXRA_NO_DOCUMENT = 1,            // idle, no document bound
  QXRA_PLAYING = 2,
  QXRA_WINDING_FORWARD = 3,
  QXRA_WINDING_BACKWARD = 4,
  QXRA_CONNECTING = 6,             // the recorder is being set up for live dictation (level shown)
  QXRA_LISTENING = 7,              // dictation started, no speech yet
  QXRA_RECOGNISING = 8,            // speech is being recognised
  QXRA_STOPPING = 9,               // a stop was asked, the recognizer has not stopped yet
  QXRA_COMMAND_LISTENING = 10,     // the command recognizer listens
  QXRA_COMMAND_RECOGNISING = 11,   // the command recognizer hears speech
  QXRA_PREPARING = 13,             // the dictation is being prepared
  QXRA_STARTING = 14,              // start asked (level shown)
  QXRA_ACTIVATED = 15,             // activation done; the start-up document may go
  QXRA_CONSTRUCTED = 16,           // initial: not activated
  QXRA_CHANGING_USER = 17,         // the command recognizer is being prepared for a user
  QXRA_ACTIVATING = 18,            // initial: activation runs
  QXRA_RECOGNISING_FILE = 19,      // dictation from a sound file
  QXRA_ERROR = 20,                 // a server failed: GetLastError, GetErrorMessage, GetGuiltyProxy; Recover
};

// Can (activity): 1 when the activity is possible in the current state.
enum QXRA_ACTIVITY : unsigned long {
  QXRA_CAN_PLAY = 0,
  QXRA_CAN_FORWARD = 1,
  QXRA_CAN_BACKWARD = 2,
  QXRA_CAN_RECORD = 3,
  QXRA_CAN_STOP_PLAYING = 4,
  QXRA_CAN_STOP_FORWARD = 5,
  QXRA_CAN_STOP_BACKWARD = 6,
  QXRA_CAN_STOP_RECORDING = 7,
  QXRA_CAN_ABORT = 8,
  QXRA_CAN_ADAPT = 13,
  QXRA_CAN_CORRECT = 15,
  QXRA_CAN_CHANGE_USER = 17,
};

// GetStopReason: why the last recognition ended.
enum QXRA_STOP_REASON : unsigned long {
  QXRA_STOP_SLEEP = 0,
  QXRA_STOP_LEAVE_COMMAND_MODE = 1,
  QXRA_STOP_SPELLING = 2,
  QXRA_STOP_NONE = 3,  // stopped by the user, the file's end or an error
};

// GetGuiltyProxy: the server a failure came from.
enum QXRA_PROXY : unsigned long {
  QXRA_PROXY_NONE = 0,
  QXRA_PROXY_DICTATION = 1,
  QXRA_PROXY_COMMAND = 2,
  QXRA_PROXY_RECORDER = 3,
  QXRA_PROXY_BROKER = 4,
  QXRA_PROXY_PLAYER = 5,
};

#include "clients/dictalink/communicator.h"
#include "clients/dictalink/command_result.h"
#include "clients/dictalink/command_executer.h"
#include "clients/dictalink/collected_data.h"
#include "clients/dictalink/window.h"
#include "clients/dictalink/mv_tracer.h"
#include "clients/dictalink/aborting_phrases.h"
#include "clients/dictalink/phrase_tokens.h"
#include "clients/dictalink/recognizer_app.h"
#include "clients/dictalink/rcg_app_button_control.h"

#endif  // CLIENTS_DICTALINK_H
