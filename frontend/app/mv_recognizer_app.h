// CQxMvRecognizerApp: the front-end's one recognizer application. Besides the library's work it reads
// the dictation mode (its name and phrases) from "dict.ini" and "punct.ini" beside the program, and
// keeps the "What can I say" window in step with the command groups: registrations, activations and
// the exclusive group change lists of groups to show and to hide, and every such call ends with a
// Refresh that applies them. Idle states apply both lists; while recognition runs topics only leave
// the window, and a dictation shows the dictation mode's topic alone.
#ifndef FRONTEND_APP_MV_RECOGNIZER_APP_H
#define FRONTEND_APP_MV_RECOGNIZER_APP_H

#include <windows.h>

#include <memory>

#include "containers/chunk_value_list.h"
#include "frontend/app/ctl_bar_operations.h"
#include "platform/basalk/process.h"
#include "clients/dictalink.h"
#include "platform/hintara/wcis_dlg.h"

class CQxMvRecognizerApp : public CQxRecognizerApp {
 public:
  static constexpr const char* kDefaultModeName = "Dictation Mode";
  static constexpr const char* kNoPhrases = "No WCI List from server is currently available";

  // The bar (borrowed, may be null) owns the window. program_folder (trailing backslash) holds
  // dict.ini and punct.ini; a missing file or section gives the default name and no phrases. The
  // aborting phrases of dict.ini also end dictations with their stop reasons.
  explicit CQxMvRecognizerApp(CQxCtlBarOperations* bar, const CQxString& program_folder = QxGetProgramFolder(),
                              const CQxString& application_id = "QXRECOGNIZERAPP");
  ~CQxMvRecognizerApp() override;
  CQxString GetObjectType() const override { return "CQxMvRecognizerApp"; }

  // The library's operations of the same name with the window's bookkeeping; each returns the
  // library's result and ends with Refresh. topic titles the group in the window (first title kept;
  // empty: the group's name); the removal, activation and exclusive calls ignore it.
  unsigned long AddGrammar(const CQxString& grammar_file, const CQxString& group, CQxCommandExecuter* executer,
                           const CQxString& topic = CQxString());
  unsigned long AddPhraseList(const CQxPhraseList& phrases, const CQxString& group, CQxCommandExecuter* executer,
                              const CQxString& topic = CQxString());
  unsigned long RemoveGrammar(const CQxString& group, const CQxString& topic = CQxString());
  unsigned long RemovePhraseList(const CQxString& group, const CQxString& topic = CQxString());
  unsigned long ActivateGrammar(const CQxString& group, unsigned long flag, const CQxString& topic = CQxString());
  unsigned long ActivatePhraseList(const CQxString& group, unsigned long flag,
                                   const CQxString& topic = CQxString());
  unsigned long SetGrammarExclusive(const CQxString& group, unsigned long flag,
                                    const CQxString& topic = CQxString());

  // Fold (HideGroup) or unfold (ShowGroup) a topic of the open window; nothing without one.
  void ShowGroup(const CQxString& name);
  void HideGroup(const CQxString& name);
  // Opens the window unless it is open (one the user closed is forgotten first) and fills it.
  void OpenWhatCanISay();
  // The open window's handle; null when there is none or the user closed it.
  HWND GetWhatCanISayHwnd() const;
  // The open window (owned here); null when there is none or the user closed it.
  CQxWCISDlg* GetWhatCanISayWindow() const { return GetWhatCanISayHwnd() != nullptr ? m_window.get() : nullptr; }
  // Follows the recognizer's state: a dictation makes the mode's topic exclusive, its end undoes it.
  void OnStateSet(unsigned long old_state, unsigned long new_state);
  // Deletes the window; the topics it showed are shown again by the next window.
  void ResetWindow();
  // Applies the lists to the window as the state allows.
  void Refresh();

  const CQxString& GetModeName() const { return m_mode_name; }

 private:
  using Names = CQxChunkValueList<CQxString>;
  // full 0: only the removal pass.
  void UpdateWindow(unsigned long full);
  void NoteAdded(const CQxString& group, const CQxString& topic);
  void NoteRemoved(const CQxString& group);
  void NoteActivated(const CQxString& group, unsigned long flag);
  // The group's phrases from the recognizer, or the one entry kNoPhrases.
  void FetchPhrases(const CQxString& group, CQxGrammarStringList* list);
  CQxString TopicTitle(const CQxString& group) const;

  CQxCtlBarOperations* m_bar;
  Names m_to_show;
  Names m_to_hide;
  Names m_shown;
  std::unique_ptr<CQxWCISDlg> m_window;
  CQxString m_exclusive;
  Names m_mode_phrases;
  CQxString m_mode_name;
  Names m_topic_groups;
  Names m_topic_titles;
};

#endif  // FRONTEND_APP_MV_RECOGNIZER_APP_H
