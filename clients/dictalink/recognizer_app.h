// CQxRecognizerApp: the front-end's road to the recognizers. One registered application with a hidden
// target window: the broker posts 15888 to it per arriving message, so every call into communicators,
// executers and the text output runs on the creating thread (no thread of its own). It holds the focus
// of both recognizers, since the servers send their notices to the focus holder, and runs one of them
// at a time: dictation (prepare, start live or from a sound file, stop, abort) or command listening
// (while always-in-command mode is on). State numbers and Can activities: clients/dictalink.h.
//
// Live dictation: the dictation server is prepared and connected to an audio channel named after the
// application (request 7); once that is answered and the recognizer started, a recorder of the audio
// server is opened with the driver as input and a sender on that channel as output (with sound output
// on, the bound document's sound file as a second one, where the recorder appends) and started. A
// stop ends the recorder first, then the recognizer, and closes the recorder. The recorder's level
// (by state, see NotifyRecorderLevel), voice-threshold and speech notices go to the communicators.
// Without a recorder server live dictation is not offered (Can), while dictation from sound files
// still is.
//
// Written words arrive formatted from the dictation server and replace the bound target's selection as
// they stand, a blank between words unless a word carries QXTF_NO_LEADING_BLANK; aborting phrases are
// held back and end the dictation with their stop reason instead. In preview mode a preview is written
// selected, so that the next preview or result replaces it.
//
// Command listening hears the recorder the same way: the command recognizer is connected to the
// application's channel before each start, and the recorder runs while it listens. The recorder is
// opened as listening is asked, beside the recognizer's connection, and starts once that channel is
// there: speech that follows the command key at once is queued for the recognizer, not lost. The command
// recognizer's notices end with the words heard, spelled: a recognised command's text, and what an
// utterance that matched no command held (OnNotRecognized; empty when only silence was heard).
//
// Command groups: AddGrammar reads a grammar file, tokenizes and builds it here and refuses a bad one
// with the builder's "line L, column C" messages (GetGrammarMessages) before anything is sent; phrase
// lists become tokens without grammar text. Grammar requests wait until the command recognizer is
// prepared; while it listens a change stops it, is applied and listening starts again. An executer is
// borrowed until its group is removed; a notice for a group that is gone is dropped.
//
// Playback and winding: the bound document's sound file (in the audio server's sound-file folder) is
// played or wound through a player of the audio server: open, the file as input (request 10), then
// start or wind (26, 27); state 2, 3 or 4 holds from the call until the player reports the end (its
// stop, or winding's stop, after a stop or at the file's end), when the player is closed. The player's
// level goes to the communicators. Without a player server these activities are not offered (Can).
//
// Alternatives: results carry their best word path only, so the alternatives of the last delivered
// result are its written words alone.
//
// A server's error reply puts the application in state 20 (GetLastError, GetErrorMessage,
// GetGuiltyProxy) until Recover. A message whose body is too short is logged and dropped.
//
// Servers and broker that end (recognizer_app_links.cpp): a server this application uses that leaves
// the broker, or the broker itself, gives state 20 naming it; words written stay written, words held
// back are written and a preview shown stays as written text. Recover connects again: the broker starts the servers anew, the command recognizer
// is prepared and given every group again. Without a broker the application waits in state 16 and tries
// to register once a second until one answers, then connects likewise.
//
// Recognizer focus: each recognizer's focus is taken before a request is sent to it and given up when
// the broker asks for it while that recognizer is idle; while it dictates or listens the request is
// refused. A focus that another application holds and does not give up within the connect wait leaves
// the request unsent (state 20).
#ifndef CLIENTS_DICTALINK_RECOGNIZER_APP_H
#define CLIENTS_DICTALINK_RECOGNIZER_APP_H

#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "clients/dictalink/aborting_phrases.h"
#include "clients/dictalink/collected_data.h"
#include "clients/dictalink/command_executer.h"
#include "clients/dictalink/communicator.h"
#include "clients/dictalink/phrase_tokens.h"
#include "platform/syntarel/extended_grammar.h"
#include "platform/telvanport/application_client.h"
#include "platform/telvanport/client_window.h"
#include "platform/tessary/recognition_dictation.h"
#include "platform/tessary/recognition_result.h"
#include "platform/tessary/word_list.h"
#include "containers/ptr_list.h"

#include "clients/dictalink/window.h"

class CQxRecognizerApp : public CQxApplicationClient {
 public:
  explicit CQxRecognizerApp(const CQxString& application_id = "QXRECOGNIZERAPP");
  ~CQxRecognizerApp() override;
  CQxString GetObjectType() const override { return "CQxRecognizerApp"; }

  // Registers with the broker, connects both recognizers and asks for their focus. The four leading
  // numbers are kept for the caller's compatibility and must be 1. 0 (state 20) when a server cannot
  // be reached.
  unsigned long Activate(unsigned long, unsigned long, unsigned long, unsigned long, unsigned long sound_output,
                         CQxObject* client_application);
  // Ends any recognition; full 1 also releases the recognizers' data (at exit).
  unsigned long Stop(unsigned long full);

  unsigned long AddCommunicator(CQxCommunicator* communicator);
  unsigned long RemoveCommunicator(CQxCommunicator* communicator);

  // The user and context selection (by language; the user's default when none matches) both
  // recognizers prepare for. The command recognizer is prepared at once.
  unsigned long SetCommandDictation(const CQxUser& user, const CQxString& language);

  // Dictation: live, or from a sound file (a path the dictation server may read).
  unsigned long StartRecognition();
  unsigned long StartRecognition(const CQxString& sound_file);
  unsigned long StopRecognition(unsigned long);
  unsigned long AbortRecognition(unsigned long);
  // Previews of the running utterance's words (request 16 to the dictation server), shown in the target.
  unsigned long SetPreviewMode(unsigned long flag);
  // Called at the caller's pace while a dictation runs (states 7, 8). The dictation server has no
  // request for a preview at once: it sends previews at its update interval, which the next dictation
  // asks (request 17, before its start) to follow the pace measured between these calls. 0 when no
  // dictation runs.
  unsigned long ForcePreview();
  // flag nonzero: the words a dictation wrote adapt the user's short-term language model when it ends
  // (SHORTTERMADAPTATIONSERVER, whose focus the application then holds). A refusal is logged; the
  // dictation is not affected.
  unsigned long SetOnLineAdaptation(unsigned long flag);

  // Sound output (Activate's flag; flag nonzero: on): a live dictation records into the bound
  // document's sound file too, a second output of the recorder. The audio server writes only inside
  // its sound-file folder: a file it refuses gives the error state with code kNoSoundFileError
  // (GetGuiltyProxy the recorder) and that file is left out of the next dictations until this is
  // called again.
  unsigned long GenerateSoundOutput(unsigned long flag);
  static constexpr unsigned long kNoSoundFileError = 1996;
  // Makes the document's sound file complete and free to be copied: a recording into it is ended (the
  // recorder lets the file go while the dictation goes on) and the recorder's answer awaited. 0 when
  // it did not answer in time.
  unsigned long CloseSoundFile();
  // flag nonzero: while neither dictation nor command listening uses the recorder, it runs without
  // outputs, so that the microphone's level reaches the communicators (OnAudioLevel); 0 (the default)
  // closes it, leaving the audio device free for others.
  unsigned long SetDummyRecording(unsigned long flag);

  // Playback and winding of the bound document's sound file (see above). A stop asked before the
  // player has started is kept and carried out once it can be.
  unsigned long StartPlaying();
  unsigned long StopPlaying();
  unsigned long StartForward();
  unsigned long StopForward();
  unsigned long StartBackward();
  unsigned long StopBackward();
  // Called every 100 ms while winding. The player winds by itself: 1 while winding runs, else 0.
  unsigned long WindingTick() const;
  // Nonzero while the recorder or the player runs (speech output waits meanwhile).
  unsigned long IsAudioActive() const;

  // Fills list with the alternatives of the last delivered result (its written words); the entries
  // point to word lists this application keeps until the next call. 0, list untouched, when no result
  // was delivered since the last start or Clear.
  unsigned long GetAlternatives(CQxPtrList<CQxWordList*>& list, unsigned long);
  // Writes the chosen alternative in place of the target's selection (words as results are written).
  unsigned long SelectAlternative(const CQxWordList& words);
  unsigned long SelectAlternative(const CQxString& text);

  unsigned long GetState() const { return m_state; }
  CQxString GetStateString() const;
  unsigned long GetStopReason(unsigned long) const { return m_stop_reason; }
  unsigned long Can(unsigned long activity) const;

  unsigned long IsAlwaysInCommandMode() const { return m_always_in_command_mode; }
  // flag nonzero: command listening whenever no dictation runs.
  unsigned long SetAlwaysInCommandMode(unsigned long flag, unsigned long value);

  // Command groups. The executer is borrowed until the group is removed.
  unsigned long AddGrammar(const CQxString& grammar_file, const CQxString& group, CQxCommandExecuter* executer);
  unsigned long AddPhraseList(const CQxPhraseList& phrases, const CQxString& group, CQxCommandExecuter* executer);
  unsigned long RemoveGrammar(const CQxString& group) { return RemoveGroup(group); }
  unsigned long RemovePhraseList(const CQxString& group) { return RemoveGroup(group); }
  unsigned long ActivateGrammar(const CQxString& group, unsigned long flag) { return ActivateGroup(group, flag); }
  unsigned long ActivatePhraseList(const CQxString& group, unsigned long flag) { return ActivateGroup(group, flag); }
  // flag nonzero: only group is listened to; the other groups are switched off in the recognizer and
  // get their own activation back when the flag is cleared or the group removed or refused
  // (activations asked meanwhile are kept for then). 0 for an unknown group.
  unsigned long SetGrammarExclusive(const CQxString& group, unsigned long flag);
  // Replaces list's contents with the group's sentences: flag 0 expands the group's grammar here (at
  // most kWhatCanISayMax sentences), flag 1 asks the command recognizer (which must be prepared) and
  // waits for its answer. 0 for an unknown group or when no answer came.
  unsigned long WhatCanISay(CQxGrammarStringList& list, const CQxString& group, unsigned long flag);
  static constexpr unsigned long kWhatCanISayMax = 10000;
  // The messages of the last grammar that AddGrammar refused.
  const CQxGrammarStringList& GetGrammarMessages() const { return m_grammar_messages; }

  // The text target and its document (both borrowed; null for none). Delivered results are written
  // into the target and collected in the target's collected data.
  unsigned long SetDocument(CQxDocument* document, CQxWindow* window, unsigned long, unsigned long);
  CQxDocument* UsedDocument() const { return m_document; }
  unsigned long IsDocumentUsed(const CQxDocument* document) const { return document && document == m_document; }
  CQxWindow* GetWindow() const { return m_window; }
  // 1 (the default): results replace the target's selection; 0: they are appended to its text.
  unsigned long SetInsertMode(unsigned long flag);
  // 1: a dictation that starts in an empty target first clears the document's result (default 0).
  unsigned long SetAutoClearMode(unsigned long flag);
  // Clears the bound document's result and the alternatives of the last result.
  unsigned long Clear(unsigned long);
  // Every delivered result joins the document as it arrives, so the document is always up to date.
  unsigned long Synchronization(CQxObject*) { return 1; }

  // The aborting phrases of dict.ini (section "Aborters").
  CQxAbortingPhrases& GetAbortingPhrases() { return m_aborters; }

  // Errors (state 20).
  unsigned long GetLastError() const { return m_last_error; }
  const CQxString& GetErrorMessage() const { return m_error_message; }
  unsigned long GetGuiltyProxy() const { return m_guilty_proxy; }
  static CQxString GetProxyString(unsigned long proxy);
  unsigned long Recover(unsigned long);

  void OnReceived(CQxMessage& message) override;
  void OnBrokerNotice(CQxMessage& message) override;

 private:
  struct Group {
    CQxCommandExecuter* executer;
    CQxTokenList tokens;
    bool active = true;  // as asked; the recognizer has it only while no other group is exclusive
  };
  enum class Dictation { kNone, kPreparing, kStarting, kRunning, kStopping };
  enum class Recorder { kClosed, kOpening, kSettingInput, kAddingOutput, kAddingFile, kStarting, kRunning, kStopping };
  enum class Player { kClosed, kOpening, kSettingInput, kStarting, kRunning, kStopping };
  enum class Command { kUnprepared, kPreparing, kIdle, kConnecting, kStarting, kListening, kStopping };

  void SetState(unsigned long state);
  unsigned long IdleState() const;
  // Servers and broker that end, focus (recognizer_app_links.cpp).
  void OnServerLost(const CQxString& server);
  void OnBrokerLost();
  // Ends the dictation with what was heard written, after the recognizer lost (empty: both, with the
  // broker); the lost command recognizer's groups are to be given again.
  void DropRecognition(const CQxString& lost);
  // Writes what the aborting phrases held back of a dictation that ends without its end; a preview shown
  // (which holds those words) stays in the window as written text.
  void WriteHeldWords();
  // Registers and connects what is missing; false (state 16, a retry a second later) without a broker.
  bool Reconnect();
  void ScheduleReconnect();
  void StopReconnecting();
  static void CALLBACK OnReconnectTimer(HWND, UINT, UINT_PTR timer, DWORD);
  // True once this application holds the recognizer's focus (asked for and awaited when it does not).
  bool HoldFocus(const char* server);
  void OnGiveUpFocusAsked(const CQxString& server, CQxMessage& message);
  bool IsRecognizerBusy(const CQxString& server) const;
  void Fail(unsigned long proxy, unsigned long code, const CQxString& message);
  bool Send(const char* server, unsigned long id, const CQxMessage& body);
  // Dictation from a file, not from the recorder.
  bool FromFile() const { return m_sound_file.Length() > 0; }
  // Starts the prepared dictation (start: the sound file, or empty for the recorder's audio).
  void StartDictation(const CQxMessage& start);
  void OnDictationMessage(CQxMessage& message);
  void OnCommandMessage(CQxMessage& message);
  void OnRecorderMessage(CQxMessage& message);
  bool SendRecorder(unsigned long id, const CQxMessage& body);
  void CloseRecorder();
  // Sends the close of the open recorder; a sound file it wrote is then awaited by CloseSoundFile.
  void SendRecorderClose();
  // Opens the dummy recording when it is wanted and the recorder is free, closes it when it is not.
  void DriveDummyRecording();
  // Closes the recorder when the dummy recording holds it, for dictation or command listening.
  void ReleaseDummyRecorder();
  // Opens the recorder for command listening when it is free (the dummy recording gives way).
  void OpenCommandRecorder();
  // Adds the sender on the application's channel to the recorder whose input is set.
  void AddChannelOutput();
  // Starts the command recorder at once; its channel output follows as soon as the channel is there.
  void StartCommandRecorder();
  void OnAdaptationMessage(CQxMessage& message);
  bool ConnectAdaptation();
  // Waits for arriving messages, handled in order, until done holds or wait_ms passed.
  bool AwaitMessages(const std::function<bool()>& done, unsigned long wait_ms);
  // The live road after the dictation server was prepared.
  void ConnectAudio();
  void Notify(const std::function<void(CQxCommunicator*)>& call);
  // The recorder's level goes to the communicators by state: a state level while dictation is set
  // up, the level scaled against the highest one heard while it runs, the microphone's level otherwise.
  void NotifyRecorderLevel(unsigned long level);
  // The player road: opens a player for the document's sound file and starts the playback state.
  unsigned long StartPlayback(unsigned long activity, unsigned long state);
  unsigned long StopPlayback(unsigned long state);
  void OnPlayerMessage(CQxMessage& message);
  bool SendPlayer(unsigned long id, const CQxMessage& body);
  // Closes the player when open (no wait) and forgets it.
  void ClosePlayer();
  void PlaybackEnded();
  // The text of words as results are written: a blank between words unless a word says none.
  static std::string WordsText(const CQxWordList& words, bool leading_blank);
  void WriteWords(const CQxWordList& words, unsigned long preview);
  void DictationEnded();
  // Sends the queued command changes when the command recognizer may take them, and starts or
  // stops listening as wanted.
  void DriveCommand();
  // Sends the queued grammar requests while the command recognizer is idle; a preparation among them
  // ends the sending. False when one could not be sent (the error state is set).
  bool SendQueuedCommandRequests();
  bool WantsCommandListening() const;
  void QueueCommandRequest(unsigned long id, const CQxMessage& body);
  unsigned long RemoveGroup(const CQxString& group);
  // Forgets a removed or refused group; when it was exclusive, the others get their activation back.
  void DropGroup(const CQxString& group);
  unsigned long ActivateGroup(const CQxString& group, unsigned long flag);
  // Whether the recognizer is to listen to the group: active and not silenced by an exclusive group.
  bool Listened(const CQxString& name, const Group& group) const;
  // Sends the activations that changed since before (Listened per group).
  void SendActivationChanges(const std::map<CQxString, bool>& before);
  std::map<CQxString, bool> Listening() const;
  unsigned long AddTokens(const CQxString& group, const CQxTokenList& tokens, CQxCommandExecuter* executer);

  CQxClientWindow m_client_window{this};
  std::vector<CQxString> m_connected;  // servers whose connection the broker confirmed and that did not leave
  std::map<CQxString, bool> m_focus_held, m_focus_asked, m_focus_refused;
  bool m_recognizers_lost = false;  // a recognizer or the broker ended: Recover connects again
  bool m_command_lost = false;      // the command recognizer that knew the groups ended
  UINT_PTR m_reconnect_timer = 0;
  unsigned long m_state = 16;
  std::vector<CQxCommunicator*> m_communicators;
  CQxRecognitionDictation m_dictation;
  bool m_has_dictation = false;
  Dictation m_dictation_stage = Dictation::kNone;
  // A dictation ended by an error was aborted: the recognizer's answer to it must not end the next one.
  bool m_abort_answer_awaited = false;
  CQxString m_sound_file;
  bool m_writing = false;
  bool m_written = false;   // this dictation wrote words: the next result is set off by a blank
  bool m_previewing = false;
  bool m_inserting = true;
  bool m_auto_clearing = false;
  bool m_preview_shown = false;  // a preview stands selected in the target
  bool m_recorder_available = false;
  Recorder m_recorder_stage = Recorder::kClosed;
  // The command recorder runs before the command recognizer's channel is there; the channel joins it
  // as output when it is (the audio server holds what was captured until then).
  bool m_channel_awaited = false;
  unsigned long m_recorder_id = 0;  // results are written: from the start until an abort or an aborting phrase
  unsigned long m_stop_reason = 3;
  bool m_sound_output = false;
  CQxString m_refused_sound_file;   // the sound file the recorder refused; left out until GenerateSoundOutput
  CQxString m_recording_file;       // the document's sound file this recording writes, empty for none
  bool m_file_output_sent = false;  // the recorder was given m_recording_file
  bool m_file_release_pending = false;  // the recorder's answer letting the file go is awaited
  unsigned long m_file_release_device = 0;
  bool m_dummy_recording = false;  // wanted
  bool m_recorder_is_dummy = false;  // the open recorder is the dummy recording's
  ULONGLONG m_last_forced_preview = 0;  // tick of the last ForcePreview of this dictation, 0 for none
  unsigned long m_preview_pace_ms = 0;  // the measured pace of ForcePreview, 0 while unknown
  bool m_online_adaptation = false;
  bool m_adaptation_available = false;
  CQxWordList m_dictated;  // the words this dictation wrote, for on-line adaptation
  bool m_player_available = false;
  Player m_player_stage = Player::kClosed;
  unsigned long m_player_id = 0;
  bool m_player_stop_asked = false;  // a stop came before the player started
  CQxWordList m_last_result;  // the written words of the last delivered result
  std::vector<CQxWordList> m_alternatives;
  Command m_command_stage = Command::kUnprepared;
  std::deque<CQxMessage> m_command_queue;
  std::deque<CQxString> m_command_pending;  // groups of the grammar requests sent, in order
  unsigned long m_always_in_command_mode = 0;
  std::map<CQxString, Group> m_groups;
  CQxString m_exclusive;  // the exclusive group, empty for none
  // The answer to a grammar-commands request that WhatCanISay waits for.
  bool m_awaiting_commands = false, m_commands_answered = false;
  CQxGrammarStringList m_commands;
  CQxGrammarStringList m_grammar_messages;
  CQxDocument* m_document = nullptr;
  CQxWindow* m_window = nullptr;
  CQxAbortingPhrases m_aborters;
  unsigned long m_last_error = 0, m_guilty_proxy = 0;
  CQxString m_error_message;
};

#endif  // CLIENTS_DICTALINK_RECOGNIZER_APP_H
