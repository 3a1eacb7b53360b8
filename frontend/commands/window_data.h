// CQxWindowData: the window manager's record of one window that has been dictated into: the window, its
// dictation document with a temporary sound file of its own, the data the recognizer collects for the
// document, and the text target (chosen by the window's class, made on first use).
//
// Temporary sound files lie in the sound-files directory, named after the window handle ("%8.8X.WAV"),
// and are listed in its "Files.ini" (section "Files", key and value the full path) until they are gone;
// a file that cannot be deleted stays listed and pending, and is retried later. Only files of that name
// form directly in the sound-files directory are ever deleted through the list.
#ifndef FRONTEND_COMMANDS_WINDOW_DATA_H
#define FRONTEND_COMMANDS_WINDOW_DATA_H

#include <windows.h>

#include <iosfwd>
#include <memory>

#include "platform/basalk.h"
#include "clients/clientel/document.h"
#include "clients/dictalink/collected_data.h"
#include "clients/dictalink/window.h"

class CQxWindowData : public CQxObject {
 public:
  // sound_files_path: the sound-files directory (GetSoundFilesPath). A file left under the record's
  // sound-file name is deleted; the name joins the list.
  CQxWindowData(HWND window, const CQxUser& user, const CQxContextSelection& selection,
                const CQxString& sound_files_path);
  ~CQxWindowData() override;
  CQxWindowData(const CQxWindowData&) = delete;
  CQxWindowData& operator=(const CQxWindowData&) = delete;
  CQxString GetObjectType() const override { return "CQxWindowData"; }

  // The target, made on the first call (owned by the record).
  virtual CQxWindow* CreateTarget();
  // The target when made, else null.
  CQxWindow* GetTarget() const { return m_target.get(); }

  HWND GetHwnd() const { return m_window; }
  CQxDocument& GetDocument() { return m_document; }
  const CQxDocument& GetDocument() const { return m_document; }
  CQxCollectedData& GetCollectedData() { return m_collected_data; }
  const CQxFileName& GetSoundFile() const { return m_sound_file; }
  // The focus notifications a foreground switch into the window produces: 2 for a word processor's
  // document window, else 1.
  int GetExpectedFocusCount() const { return m_expected_focus_count; }

  // With reset the document's result, sound file and marks are cleared first. The document always gets
  // the user, the record's sound file, the selection and the name "<user>::<selection>".
  void SetUserAndContext(const CQxUser& user, const CQxContextSelection& selection, int reset);
  // With renew the target follows: an edit target under a notepad is re-pointed, any other is made anew.
  void ChangeWindow(HWND window, int renew);
  // Reads a saved document into a new one, which on success replaces the record's; its sound file is
  // copied into the record's when it lies in document_folder (the folder the document was saved in; a
  // file elsewhere is neither copied nor touched, and the reference stays). The source is never deleted.
  // With show the text goes into the window. 1, or 0 with the record's document unchanged.
  int ReadDocument(std::istream& in, const CQxString& document_folder, int show);
  // Replaces the window's whole text by the document's corrected result, caret at the start.
  void ShowDocumentText();

  // Retries the pending deletions (a running call makes a nested one return at once).
  static void DeleteTemporaryFiles();
  // Deletes the files a run that ended abnormally left in the list of sound_files_path.
  static void DeleteLeftTemporaryFiles(const CQxString& sound_files_path);
  // Whether name (no folder) has the temporary sound files' form: 8 hexadecimal digits and ".WAV".
  static bool IsTemporarySoundFileName(const CQxString& name);
  // The setting "Sound Files Directory", default_folder when missing; with a closing backslash, made on
  // disk when missing and written back.
  static CQxString GetSoundFilesPath(const CQxString& default_folder);
  // The default sound-files directory: the Windows user's own folder below the audio server's sound-file
  // folder (sound_file_folder with a closing backslash).
  static CQxString DefaultSoundFilesFolder(const CQxString& sound_file_folder);
  // The program file of window's process (as the process was started), 1; 0 when the process cannot be
  // read or its first module is not an ".exe".
  static int GetWindowProgramFile(HWND window, CQxFileName* name);

 private:
  CQxWindow* MakeTarget(bool* reuse);
  // Deletes the record's sound file when it exists; a failure makes it pending. True when it is gone.
  bool DeleteSoundFile();

  std::unique_ptr<CQxWindow> m_target;
  bool m_target_reuse = false;
  CQxDocument m_document;
  HWND m_window;
  int m_expected_focus_count;
  CQxFileName m_sound_file;
  CQxCollectedData m_collected_data;
};

#endif  // FRONTEND_COMMANDS_WINDOW_DATA_H
