// CQxCommandRecognizerManager: command recognition for "COMMANDRECOGNIZER". A client prepares it for
// a user and language, adds named grammars, switches them on and off and starts it on live audio; at
// every end of stream it reports the grammar and annotations the utterance matched (notice 17) or
// that none did (18); both end with the utterance's result and the words heard in it, spelled
// (CQxWordList, silence and the other special ids left out). Grammar words the language's command lexicon does not know get transcriptions
// from the phonetic transcription service and stay in the command lexicon; a failed transcription is
// never stored. The command lexicon is saved once for the grammars added since the last save, when
// recognition starts or the preparation is released: a client adds its groups one request each, and
// a save per grammar cost more than the grammar. The resource set, the core, the server and the
// transcription service are lent.
#ifndef RECOGNITION_RECOGNIZERS_COMMAND_RECOGNIZER_MANAGER_H
#define RECOGNITION_RECOGNIZERS_COMMAND_RECOGNIZER_MANAGER_H

#include <memory>

#include "recognition/language/phonetic_transcription_server_manager.h"
#include "recognition/managers/recognizer_manager.h"
#include "recognition/recognizers/recognizer_binding.h"

// The phoneme that marked a failed transcription; it is never stored.
inline constexpr signed char kQxPlaceholderPhoneme = static_cast<signed char>(0xFF);
// Transcription sources asked for grammar words: background lexicon and statistical transcription.
inline constexpr unsigned long kQxGrammarTranscriptionSources = 3;
inline constexpr unsigned long kQxGrammarTranscriptionMode = 2;

class CQxCommandRecognizerManager : public CQxRecognizerManager {
 public:
  // Audio without signal is searched up to this long a run (CQxNoSignalLimit), as long as the
  // recorder's one buffer after the speech.
  static constexpr unsigned long kNoSignalSearchedMs = 100;
  // The audio after an utterance's last 10 ms whose peak reaches this fraction of its peak (1/32,
  // 30 dB below it) is without signal.
  static constexpr unsigned long kQuietEndDivisor = 32;

  CQxCommandRecognizerManager();
  // Stops a running recognition and releases a prepared one (full).
  ~CQxCommandRecognizerManager() override;
  CQxString GetObjectType() const override { return "CQxCommandRecognizerManager"; }

  // The binding's command server (its reply sender), engine, core and command set (none owned).
  void Bind(CQxRecognizerBinding* binding, uint32_t statistics);
  void SetTranscriptionManager(CQxPhoneticTranscriptionServerManager* manager) { m_transcription = manager; }

  uint32_t Release(uint32_t full) override;
  uint32_t StopRecognition() override;
  void SendIntermediateResult() override;
  void SendFinalResult(uint32_t restart, uint32_t reset_begin) override;
  void OnMessage(CQxMessage& message) override;
  uint32_t OnFifoEntry(uint32_t kind, CQxMessage& message) override;

  uint32_t PrepareCommandRecognition(const CQxRecognitionDictation& dictation, uint32_t* code);
  uint32_t StartCommandRecognition();
  // The grammar an utterance's best path matches: its name and annotations; 0 when none does.
  uint32_t FindCommand(CQxString* name, CQxAnnotationList* annotations);
  // Makes the grammar's words known to the lexica and the tree; *code holds a failure's code.
  uint32_t IntegrateGrammar(CQxGrammarLanguageModel* grammar, uint32_t* code);
  uint32_t RemoveGrammarWords(const CQxGrammarIDList& ids);
  // Saves the command lexicon when grammars added words to it since the last save.
  void SaveCommandWords();

 private:
  void SendStreamNotice(unsigned long notice_id) override;
  void OnAudioProcessed(unsigned long vectors) override;
  // The utterance's command or no-command notice, then the result log's line.
  void OnEndOfUtterance() override;
  void OnAudioTimeSet() override;
  void SendProgress(uint32_t percent);
  void SendNotice(const CQxMessage& notice) { m_replies.SendNoticeMessage(notice); }
  void InitCore(const CQxAcousticalReferences* references);
  // "<what> ttttt" (the audio time, at least five digits) in the result log, when it is on.
  void LogLine(const char* what) const;
  // The words' transcriptions for the command lexicon: its own when usable, else the service's.
  // 0 with *code set when there is none.
  uint32_t GetTranscriptions(const CQxUserLexicon& lexicon, const CQxString& spelling,
                             CQxPhonemeSequenceList* variants, uint32_t* code);
  void OnGrammarRequest(CQxMessage& message);

  CQxRecognizerBinding* m_binding = nullptr;
  CQxRecognizerSender m_replies;
  CQxRecognizerEngine* m_rcg_engine = nullptr;
  CQxGrammarResourceSet* m_set = nullptr;
  CQxPhoneticTranscriptionServerManager* m_transcription = nullptr;
  CQxRecognitionDictation m_dictation;
  std::unique_ptr<CQxRecognitionResult> m_utterance;
  bool m_command_words_unsaved = false;
};

#endif  // RECOGNITION_RECOGNIZERS_COMMAND_RECOGNIZER_MANAGER_H
