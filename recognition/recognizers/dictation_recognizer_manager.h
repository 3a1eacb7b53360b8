// CQxDictationRecognizerManager: continuous dictation for "DICTATIONRECOGNIZER". While idle it takes
// the server's requests (prepare, release, start on live audio or on a sound file, connect audio, add
// a word, settings); while running it takes the queued audio and requests one at a time on the
// recognizer thread, turns audio into feature vectors for the core, sends previews and intermediate
// results at the update interval, and at every end of stream sends the utterance's final result and
// restarts the core. Modes: 0 dictation, 1 word list, 2 phonemes, each with its own resource set.
// The resource sets, the core and the servers belong to the binding; the formatter and the
// sound-file calculator are owned here.
#ifndef RECOGNITION_RECOGNIZERS_DICTATION_RECOGNIZER_MANAGER_H
#define RECOGNITION_RECOGNIZERS_DICTATION_RECOGNIZER_MANAGER_H

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/audiary.h"
#include "platform/glyphora.h"
#include "recognition/features/the_feature_calculator.h"
#include "recognition/managers/recognizer_manager.h"
#include "recognition/recognizers/recognizer_binding.h"

inline constexpr const char* kQxUsePhonemeValue = "UsePhoneme";
// Feature vectors of a sound file handled per pass of the recognizer thread (0.5 s of audio).
inline constexpr unsigned long kQxSoundFileStepVectors = 50;
// Read buffer of the sound-file calculator.
inline constexpr unsigned long kQxSoundFileBufferMs = 3000;

class CQxDictationRecognizerManager : public CQxRecognizerManager {
 public:
  enum Mode : uint32_t { kDictation = 0, kWordList = 1, kPhonemes = 2 };

  CQxDictationRecognizerManager() = default;
  // Stops a running recognition and releases a prepared one (full).
  ~CQxDictationRecognizerManager() override;
  CQxString GetObjectType() const override { return "CQxDictationRecognizerManager"; }

  // The binding's engine, dictation server (its reply sender), core and the three sets (none owned).
  void Bind(CQxRecognizerBinding* binding, uint32_t statistics);

  uint32_t Release(uint32_t full) override;
  uint32_t StopRecognition() override;
  void SendIntermediateResult() override;
  // The second argument is not used here.
  void SendFinalResult(uint32_t restart, uint32_t reset_begin) override;
  // Requests while idle. A body that cannot be read is answered with an error reply carrying the
  // read's code.
  void OnMessage(CQxMessage& message) override;
  uint32_t OnFifoEntry(uint32_t kind, CQxMessage& message) override;

  // Nonzero on success; *code holds the failure's code. Preparing again with the same dictation,
  // mode to use (see ModeToUse) and word list only announces success.
  uint32_t PrepareDictation(const CQxRecognitionDictation& dictation, uint32_t* code, const CQxWordList& words);
  // file: a path already checked by the caller (empty for live audio).
  uint32_t StartDictation(uint32_t from_file, const CQxString& file, uint32_t start_time);
  uint32_t StartDictationAfterWord(const CQxWord& word, uint32_t start_of_sentence, uint32_t time,
                                   uint32_t from_file, const CQxString& file, uint32_t file_time);
  // A word of the set's lexicon joins the phonetic tree; while a recognition runs it joins at the
  // end of the current utterance (end of stream or stop), which goes on meanwhile. 0 for a word the
  // lexicon does not hold or without preparation.
  uint32_t AddWordToRecognition(const CQxString& spelling);

  // For the engine; the flags are read and set from the user-interface thread while the recognizer
  // thread works.
  bool IsReadingSoundFile() const { return m_reading_sound_file != 0; }
  void RequestSoundFileStop() { m_sound_file_stop = 1; }
  // One step of at most 50 vectors; nonzero while more remains.
  uint32_t ProcessSoundFileStep();
  uint32_t GetSoundFileBacklog() const { return m_sound_file_backlog; }

  void EnablePreviews() { m_previews = 1; }
  void DisablePreviews() { m_previews = 0; }
  uint32_t GetMode() const { return m_mode; }
  const CQxRecognitionDictation& GetDictation() const { return m_dictation; }

  // Whether a client may have the recognizer read path for the prepared user: an existing file below
  // the user's sound-file folder. QXRCG_OK, QXRCG_ERR_NO_SOUND_FILE or QXRCG_ERR_NOT_ALLOWED.
  uint32_t CheckSoundFile(const CQxString& path) const;

 private:
  CQxRecognitionResourceSet* Set() const { return m_sets[m_mode]; }
  CQxUserLexicon* Lexicon() const { return Set()->GetUserLexicon(); }
  // The mode a preparation requested as mode uses: dictation becomes phoneme recognition while the
  // "UsePhoneme" setting is nonzero.
  uint32_t ModeToUse(uint32_t requested) const;
  // The words waiting to join the tree go in, and the core is initialised on the tree; 0 without
  // references.
  uint32_t AddPendingWords();
  // The core's Init with the tree, references and the set's models, then the modes and, in word-list
  // mode, the pruning threshold.
  void InitCore(const CQxAcousticalReferences* references);
  // Starts after the artificial begin is set: steps shared by both starts.
  uint32_t StartRecognition(uint32_t from_file, const CQxString& file, uint32_t audio_time);
  void FeedFeature(const QxFeatureVector& vector);
  // The intermediate result and the preview when the update interval has passed (also after a
  // sound-file step).
  void OnAudioProcessed(unsigned long vectors) override;
  void OnEndOfUtterance() override;
  void SendStreamNotice(unsigned long notice_id) override;
  void SendPreview();
  void SendResult(const CQxRecognitionResult& result, const CQxWordList& words);
  // Notices without a body, the start notices, error replies; and notices with their body.
  void Reply(unsigned long notice_id);
  void Reply(const CQxMessage& notice);
  void OnStartRequest(CQxMessage& message);

  CQxRecognizerBinding* m_binding = nullptr;
  CQxRecognizerSender m_replies;
  CQxRecognizerEngine* m_rcg_engine = nullptr;
  uint32_t m_mode = kDictation;
  CQxRecognitionResourceSet* m_sets[3] = {};
  // What the last successful preparation took: its set, the mode it used and its word list (stream
  // form), and the mode the phonetic tree was built for.
  CQxRecognitionResourceSet* m_loaded_set = nullptr;
  uint32_t m_prepared_mode = kDictation;
  std::string m_prepared_words;
  uint32_t m_tree_mode = kDictation;
  CQxRecognitionDictation m_dictation;
  // Lexicon entries of words added while an utterance ran (recognizer thread).
  std::vector<uint16_t> m_pending_words;
  std::unique_ptr<CQxResultFormattor> m_formatter;
  std::unique_ptr<CQxTheSoundFile> m_sound_file;
  std::unique_ptr<CQxTheFeatureCalculator> m_calculator;
  std::atomic<uint32_t> m_sound_file_backlog{0};
  std::atomic<uint32_t> m_reading_sound_file{0};
  std::atomic<uint32_t> m_sound_file_stop{1};
  std::atomic<uint32_t> m_previews{1};
};

#endif  // RECOGNITION_RECOGNIZERS_DICTATION_RECOGNIZER_MANAGER_H
