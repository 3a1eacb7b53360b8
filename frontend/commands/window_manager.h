// CQxWindowManager: binds the window that has the keyboard focus to the dictation. It keeps one record
// (CQxWindowData) per window dictated into, in a table of kTableSize slots, follows the focus and
// destroy notifications of the system hook, hands the focussed record's document and text target to
// the recognizer application (SetDocument), keeps the current user and context selection and changes
// them, loads, saves, imports and exports the focussed window's dictation, and brings the dictated
// window back to the foreground before a recognizer action (SynchronizeFocus).
//
// Binding states: the dummy pair (the manager's own document and CQxDummyWindow) after construction and
// Reinitialize until the first focus change; a record (GetFocussedWindow() >= 0); nothing (-1 after an
// unsupported window, a read-only edit control, a full table or the focussed record's deletion). A record
// whose document the recognizer still uses when its window goes waits in one of kPostponedSlots slots
// and is deleted after a later binding.
//
// Everything runs on the user-interface thread that owns the recognizer application.
#ifndef FRONTEND_COMMANDS_WINDOW_MANAGER_H
#define FRONTEND_COMMANDS_WINDOW_MANAGER_H

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "frontend/commands/dummy_window.h"
#include "frontend/commands/window_data.h"
#include "frontend/commands/window_manager_recognizer.h"
#include "clients/dictalink.h"

class CQxDestinationCommunicator;
class CQxStartUpCommunicator;

class CQxWindowManager : public CQxObject {
 public:
  static constexpr long kTableSize = 1000;
  static constexpr long kPostponedSlots = 10;

  // What the manager takes from the rest of the front-end.
  struct Links {
    // Speaks the greeting (the engine passes the speech output's Speak); empty: nothing is spoken.
    std::function<void(const CQxString&)> speak;
    // The sound-files directory used when the setting "Sound Files Directory" is missing (the engine
    // passes CQxWindowData::DefaultSoundFilesFolder of the audio server's sound-file folder). Required.
    CQxString default_sound_files_folder;
    // The local hour (0-23) the greeting is chosen by; empty: the clock's.
    std::function<int()> local_hour;
  };

  // Cleans the sound-files directory of an earlier run's temporary files, greets the user, registers
  // its communicators and binds the dummy pair. application is borrowed and outlives the manager.
  CQxWindowManager(CQxRecognizerApp* application, const CQxUser& user, const CQxContextSelection& selection,
                   const Links& links);
  // The same over any recognizer (borrowed).
  CQxWindowManager(CQxWindowManagerRecognizer* application, const CQxUser& user,
                   const CQxContextSelection& selection, const Links& links);
  // Removes its communicators, unbinds the recognizer when it holds one of the manager's documents and
  // deletes every record at once.
  ~CQxWindowManager() override;
  CQxWindowManager(const CQxWindowManager&) = delete;
  CQxWindowManager& operator=(const CQxWindowManager&) = delete;
  CQxString GetObjectType() const override { return "CQxWindowManager"; }

  // The system hook's notifications. tracking 0 only records the window as the last focus window.
  void OnUserSetFocus(HWND window, unsigned long, int tracking);
  void OnUserDestroy(HWND window);
  // A program replaced the edit control old_window by new_window: the record follows. 1.
  int OnUserNPChangeEdit(HWND old_window, HWND new_window);

  // Brings the top-level window of the focussed record's window to the foreground when the focus is
  // elsewhere; the focus notifications that switch produces do not change the binding. Nothing waits
  // for them when that window is in the foreground already or the system refuses the switch.
  void SynchronizeFocus();
  // Binds the record at index and brings its window's top-level window forward; 1 when bound (it
  // becomes the focussed one), else 0.
  int SetFocussedWindow(long index);
  // The focussed record's index, -1 for none.
  long GetFocussedWindow() const { return m_focussed; }
  CQxWindowData* GetFocussedWindowData() const;
  // 1 when a record is focussed.
  int IsDestination() const { return GetFocussedWindowData() != nullptr ? 1 : 0; }
  // The window of the last focus notification (0 before the first).
  HWND GetLastFocusWindow() const { return m_last_focus_window; }

  CQxString GetUserName() const { return m_user.GetName(); }
  // The focussed record's context selection name; "--" without a focussed record.
  CQxString GetContextName() const;
  // Replaces list's contents by the names of the current user's context selections, in list order.
  std::vector<CQxString>& GetContextNames(std::vector<CQxString>* list) const;
  // Makes the user's selection of that name current and gives the focussed window a fresh record with it;
  // 1, or 0 when no selection has the name (nothing changed) or no record is focussed (nothing bound).
  int SetContext(const CQxString& name);
  // Another user, or the same user with changed context selections.
  void ChangeUser(const CQxUser& user);
  // Drops the binding and every record no longer valid for user and selection; binds the dummy pair. 1.
  int Reinitialize(const CQxUser& user, const CQxContextSelection& selection);
  // Prepares the command recognizer for the current user in the setting "Command Language".
  void SetCommandDictation();
  // Makes a new dummy document of the current user and selection and binds it with the dummy target.
  void SetDummyDocument();

  // The focussed record's dictation. LoadDocument: 1 when the file was read into the record (its text
  // shown as the user chooses), 0 without a focussed record or when the file does not read (the record
  // keeps its document). SaveDocument replaces the file atomically; 1, or 0 (the file unchanged).
  int LoadDocument(const CQxString& file);
  int SaveDocument(const CQxString& file);
  // Recognises the sound file into the focussed window (a copy in the store's user folder).
  void ImportSoundFile(const CQxString& file);
  // Copies the focussed document's sound file to file, replacing it; 1, or 0 without a focussed record or
  // when the copy fails.
  int ExportSoundFile(const CQxString& file);

  // Deletes the record at index, or with postpone moves it to a postponed slot while the recognizer uses
  // its document. 1 when the slot was emptied, else 0.
  int DeleteWindowData(long index, int postpone);
  // Moves the record at index to a free postponed slot; 0 when all are in use (the record stays).
  int AddToWindowsToDelete(long index);
  // The index of window's record; else the highest empty index; -1 when the table is full.
  long FindWindowHandleIndex(HWND window) const;
  // 0 for the window classes that take no dictation (list views, buttons, the task bar, ...).
  static int IsDictationSupported(HWND window);
  // 1 when record's document belongs to the current user and one of its context selections.
  int IsDocumentValid(CQxWindowData* record) const;
  // Nonzero for an edit or rich-edit control with ES_READONLY.
  static int IsEditReadOnly(HWND window);

 private:
  void Construct();
  int FinishFocusSynchronizing(HWND window);
  void InterruptCurrentAction(long last);
  void CleanUpOldData();
  void StartUpCommunicator();
  void EndStartUpCommunicator();
  // The selections of old_user that new_user no longer has (by name), into *set.
  static void ContextSelectionDiff(const CQxUser& new_user, const CQxUser& old_user,
                                   std::vector<CQxContextSelection>* set);
  CQxWindowData* Record(long index) const;

  CQxUser m_user;
  CQxContextSelection m_selection;
  std::unique_ptr<CQxWindowManagerRecognizer> m_own_application;
  CQxWindowManagerRecognizer* m_application;
  Links m_links;
  CQxString m_sound_files_path;
  std::vector<std::unique_ptr<CQxWindowData>> m_table;
  std::vector<std::unique_ptr<CQxWindowData>> m_postponed;
  bool m_has_postponed = false;
  long m_focussed = -1;
  CQxDummyWindow m_dummy_target;
  std::unique_ptr<CQxDocument> m_dummy_document;
  std::unique_ptr<CQxDestinationCommunicator> m_comm;
  std::unique_ptr<CQxStartUpCommunicator> m_start_up;
  HWND m_last_focus_window = nullptr;
  bool m_synchronizing = false;
  int m_synchronization_counter = 0;
};

#endif  // FRONTEND_COMMANDS_WINDOW_MANAGER_H
