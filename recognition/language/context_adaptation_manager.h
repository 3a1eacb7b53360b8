// CQxContextAdaptationManager: everything one adaptation needs for one dictation at a time: the
// context's user lexicon locked in the store, a lexicon interface over it, the context's text
// formattor, an adaptor of the derived manager's kind and at most one worker thread. The base does
// the lexicon work (checks, adding words, tokenizing); the short-term, context and long-term managers
// add their own initialisation, closing and language-model adaptation.
//
// Operations return nonzero for success and leave a code of adaptation_codes.h in the last error on
// failure; GetLastError hands it out and resets it. Worker threads answer their client through the
// server's reply sender (none set: no answer). Threads stop cooperatively: a stop request is seen between steps, and a
// stopped thread releases what it holds and answers nothing; nothing the thread uses is released
// before it has ended. The store and the transcription
// manager are lent and must outlive the manager.
#ifndef RECOGNITION_LANGUAGE_CONTEXT_ADAPTATION_MANAGER_H
#define RECOGNITION_LANGUAGE_CONTEXT_ADAPTATION_MANAGER_H

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/telvanport/replies.h"
#include "platform/tessary/recognition_dictation.h"
#include "recognition/language/adaptation_codes.h"
#include "recognition/language/adaptation_progress.h"
#include "recognition/language/context_subtree.h"
#include "recognition/language/phonetic_transcription_server_manager.h"
#include "recognition/language/text_formattor.h"
#include "recognition/models/adaptors.h"

class CQxContextAdaptationManager : public CQxObject {
 public:
  CQxContextAdaptationManager(CQxPersistentDataManager* store, CQxPhoneticTranscriptionServerManager* transcription);
  // Stops a running thread and releases what the manager holds.
  ~CQxContextAdaptationManager() override;
  CQxContextAdaptationManager(const CQxContextAdaptationManager&) = delete;
  CQxContextAdaptationManager& operator=(const CQxContextAdaptationManager&) = delete;
  CQxString GetObjectType() const override { return "CQxContextAdaptationManager"; }

  // Where the worker threads' replies go; set before the first request.
  void SetReplySender(QxReplySender send) { m_send = std::move(send); }

  // Opens the manager for the dictation: 5001 when open, 5030 while a thread runs, 5006 when the
  // user lexicon cannot be locked. The base does not mark the manager initialised.
  virtual unsigned long InitAdaptation(const CQxRecognitionDictation& dictation);
  // Waits for a thread (5 s, then stops it), unlocks the user lexicon; 0 with the store's code when
  // the unlock fails (the lexicon pointer is dropped anyway).
  virtual unsigned long CloseAdaptation();
  // Closes without saving and has the store drop its copy of the user lexicon: edits that could not
  // be saved are gone, and the next user reads the lexicon from disk.
  void DiscardAdaptation();
  virtual unsigned long AddWordToLex(const CQxString& word, const CQxPhonemeSequenceList& transcriptions);
  // Transcribed by the transcription service with the source flags (3: background lexicon and
  // statistics); 5011 when it gives none, 5012 when the lexicon refuses the word.
  virtual unsigned long AddWordToLex(const CQxString& word, unsigned long flags);
  virtual unsigned long AdaptLM(const CQxWordList& words, unsigned long prepend, unsigned long lower_case) = 0;

  // Removes from words what is known or could be added (flag nonzero: background lexicon only).
  unsigned long AddWordListToLex(CQxWordList& words, unsigned long flag);
  // Splits text into rest, adds the unknown words; rest keeps those that could not be added.
  // 5024 when the text cannot be split.
  unsigned long AddTextToLex(const CQxWordList& text, CQxWordList& rest);
  // Results 1/0; failure only through the last error.
  unsigned long IsGraphemeInLex(const CQxString& word);
  unsigned long IsTextInLex(const CQxString& text);
  // Start the check thread, which answers 11 (the client words with unknown parts) or (74, 5024).
  unsigned long IsWholeTextInLex(const CQxWordList& text);
  unsigned long IsWholeTextInLexPreAdaptation(const CQxWordList& text);
  unsigned long IsWholeTextInLexTokenize(const CQxWordList& text, CQxWordList& unknown, CQxWordList& words);
  // Mode nonzero: plain tokenization with the client's format strings; 0: the lexicon split.
  unsigned long TokenizeText(CQxWordList& words, const CQxWordList& text, unsigned long mode,
                             const CQxFormatStrings& format_strings);
  unsigned long GetCharacterSets(CQxString& regular, CQxString& irregular);
  unsigned long SaveContext();
  // Stops the worker thread and closes the manager; 5032 when no thread runs.
  virtual unsigned long AbortThread();

  unsigned long IsInitialized() const { return m_initialized; }
  const CQxRecognitionDictation& GetCurrentDictation() const { return m_dictation; }
  unsigned long GetLastError() { return m_last_error.exchange(0); }
  void SetLastError(unsigned long code) { m_last_error = code; }
  unsigned long IsThreadRunning() const { return m_thread && m_thread->IsAlive() ? 1 : 0; }
  // Loaded on first use; raises CQxSeriousException 5033 when the language has none.
  const CQxPhonemeInventory& GetPhonemeInventory();
  // Raises CQxSeriousException 5023 when the context has no text-format data.
  const CQxTextFormattor& GetTextFormattor() const;
  unsigned long AttachShortTermLexicon();

 protected:
  // Runs job once on a new worker thread; 0 when the thread cannot be made. Tests hold the job here.
  virtual unsigned long StartThread(std::function<void()> job);
  // Waits at most 5 s in 100 ms steps for the thread, then stops it; deletes it.
  void EndThread();
  // Asks the thread to stop and waits until it has: a thread ends at its next step, so the wait is
  // bounded by the one step it cannot interrupt (one adaptation call of the model). Deletes it.
  void StopThread();
  // The word's id in the adaptor's view or else in the lexicon interface's (the online adaptor sees
  // only the short-term lexicon; the short-term manager's checks see both lexica); 0 when unknown.
  uint16_t LexiconCheck(const CQxString& spelling) const;
  // LexiconCheck, the gap id when unknown.
  uint16_t WordID(const CQxString& spelling) const;
  // Through the reply sender when there is one; code 0: the last error (which that resets).
  void Send(const CQxMessage& reply);
  void Reply(unsigned long id);
  void ReplyDiagnostics(unsigned long id, unsigned long code);

  QxReplySender m_send;
  CQxPersistentDataManager* m_store;
  CQxPhoneticTranscriptionServerManager* m_transcription;
  std::unique_ptr<CQxAdaptor> m_adaptor;
  CQxUserLexicon* m_user_lexicon = nullptr;
  std::unique_ptr<CQxLexiconInterface> m_lexicon_interface;
  std::unique_ptr<CQxTextFormattor> m_formattor;
  const CQxTextFormatData* m_text_format = nullptr;  // loaded while the context stays the same
  const CQxPhonemeInventory* m_inventory = nullptr;
  CQxString m_inventory_language;
  std::unique_ptr<CQxThread> m_thread;
  CQxProgress m_progress;
  unsigned long m_initialized = 0;
  unsigned long m_modified = 0;
  unsigned long m_automatic_save = 1;
  CQxRecognitionDictation m_dictation;
  std::atomic<unsigned long> m_last_error{0};
  std::unique_ptr<CQxContextSubtree> m_subtree;
  CQxCriticalSection m_section;

 private:
  unsigned long StartWholeTextCheck(const CQxWordList& text, bool pre_adaptation);
  void WholeTextChecked(const CQxWordList& text, bool pre_adaptation);
};

#endif  // RECOGNITION_LANGUAGE_CONTEXT_ADAPTATION_MANAGER_H
