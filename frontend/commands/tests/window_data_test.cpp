// Window records: the target chosen by class, the temporary sound files and their list, reading saved
// documents, the sound-files directory and the program file of a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/commands/edit_window.h"
#include "frontend/commands/testing/class_windows.h"
#include "frontend/commands/testing/key_recorder.h"
#include "frontend/commands/window_data.h"
#include "testing/installed_programs.h"
#include "testing/registry_root.h"
#include "testing/scratch_folder.h"

namespace {

// Checks CQxWindowData on real windows, with files kept in a scratch folder of the test. Record
// builds each record for the same user and context, so the name "Anna::Office" marks a document
// that nothing was read into. A record names its temporary sound file after its window handle and
// enters it in Files.ini in that folder, which ListedKeys reads back. Destroying a record deletes
// its file and its entry, so several tests depend on when the record goes.
class WindowDataTest : public QxScratchFolderTest {
 protected:
  WindowDataTest() : QxScratchFolderTest("wdt") {}

  std::unique_ptr<CQxWindowData> Record(HWND window) {
    return std::make_unique<CQxWindowData>(window, CQxUser("Anna", 1), CQxContextSelection("Office", "", "", "", "", ""),
                                           m_folder);
  }
  std::vector<std::string> ListedKeys() const {
    std::vector<std::string> keys;
    // The list is opened anew on each call, so the keys are those stored at that moment.
    CQxIniFile(CQxFileName(Path("Files.ini")), "Files").EnumKeys([&keys](const CQxString& key, const CQxString&) {
      keys.push_back(key.str());
    });
    return keys;
  }
  static void MakeFile(const CQxString& path, const std::string& bytes = "RIFF") {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(QxWriteFileAtomically(path, bytes)) << path.GetText();
  }

  QxPrivateRegistryRoot m_registry{"windowdata"};
  QxClassWindows m_windows;
};

TEST_F(WindowDataTest, TargetFollowsTheWindowClass) {
  QxClassWindows& w = m_windows;
  // The last two arguments of EditBelow are the number of levels and the control id. The paint
  // text box needs both 4 levels and id 114: the two cases after it change one of them each and
  // get the plain edit target.
  const struct {
    const char* name;
    HWND window;
    // For the text windows the title of the parent decides. The search name followed by " - Inbox"
    // counts even in lower case; the bare name, or the name behind "My ", does not.
    const char* want_target;
    // The count does not follow from the target: the three word documents share a target type, yet
    // the third expects 1 instead of 2.
    int want_focus_count;
  } kCases[] = {
      {"edit", w.EditBelow("QxFrame", "Plain", 1, 0), "CQxEditWindow", 1},
      {"paint text box", w.EditBelow("MSPaintApp", "", 4, 114), "CQxPaintBrushEditWindow", 1},
      {"paint, three levels", w.EditBelow("MSPaintApp", "", 3, 114), "CQxEditWindow", 1},
      {"paint, other control", w.EditBelow("MSPaintApp", "", 4, 115), "CQxEditWindow", 1},
      {"rich edit", w.Make("RichEdit20A", ""), "CQxEditWindow", 1},
      {"editor field", w.Make("WPEditField80", ""), "CQxEditWindow", 1},
      {"preselection box", w.Make("PFPpreselEditBox80", ""), "CQxEditWindow", 1},
      {"older editor", w.Make("WinEd80", ""), "CQxSelectingEditWindow", 1},
      {"word document", w.Make("_WwG", ""), "CQxWinWordWindow", 2},
      {"word document, other", w.Make("OpusWwd", ""), "CQxWinWordWindow", 2},
      {"word document, third", w.Make("WPDocClient", ""), "CQxWinWordWindow", 1},
      {"text window in search", w.Make("TextWndClass", "", w.Make("QxFrame", "planetsearch - Inbox")),
       "CQxTypeReturnWindow", 1},
      {"text window, bare title", w.Make("TextWndClass", "", w.Make("QxFrame", "PlanetSearch")), "CQxTypeWindow", 1},
      {"text window elsewhere", w.Make("TextWndClass", "", w.Make("QxFrame", "My PlanetSearch")), "CQxTypeWindow",
       1},
      {"any other class", w.Make("QxFrame", ""), "CQxTypeWindow", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.window, nullptr);
    auto record = Record(c.window);
    EXPECT_EQ(record->GetExpectedFocusCount(), c.want_focus_count);
    CQxWindow* target = record->CreateTarget();
    EXPECT_EQ(target->GetObjectType(), CQxString(c.want_target));
    // The addresses are compared: the target must work on the record's own data, not on a copy.
    EXPECT_EQ(target->GetCollectedData(), &record->GetCollectedData());
    // A second call must hand back the target already made.
    EXPECT_EQ(record->CreateTarget(), target) << "made anew";
  }
}

TEST_F(WindowDataTest, EditNewLinePressesReturnOnlyInSearchWindows) {
  QxKeyRecorder recorder;
  ASSERT_TRUE(recorder.IsRecording());
  const struct {
    const char* title;
    bool want_down;
  } kCases[] = {{"Mail - PlanetSearch", true}, {"Plain", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.title);
    auto record = Record(m_windows.EditBelow("QxFrame", c.title, 2, 0));
    // Drops keys left from the case before, so that only those of NewLine are counted.
    recorder.Clear();
    record->CreateTarget()->NewLine();
    // A search window gets a press and a release of Return, two events; any other window gets the
    // release alone.
    const std::vector<QxRecordedKey> keys = recorder.Wait(c.want_down ? 2 : 1, 2000);
    bool down = false, up = false;
    for (const QxRecordedKey& key : keys) {
      // The conditional picks which of the two flags is set; other keys are ignored.
      if (key.key == VK_RETURN) (key.up ? up : down) = true;
    }
    EXPECT_EQ(down, c.want_down);
    EXPECT_TRUE(up);
  }
}

TEST_F(WindowDataTest, WindowChangeRepointsOnlyANotepadsEdit) {
  const struct {
    const char* parent_class;
    const char* want_target;
    bool want_same;
  } kCases[] = {{"Notepad", "CQxEditWindow", true}, {"QxFrame", "CQxWinWordWindow", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.parent_class);
    const HWND edit = m_windows.EditBelow(c.parent_class, "", 1, 0);
    const HWND document = m_windows.Make("_WwG", "");
    auto record = Record(edit);
    CQxWindow* before = record->CreateTarget();
    // With 0 the record takes the new handle but keeps its target as it was.
    record->ChangeWindow(document, 0);
    EXPECT_EQ(record->GetHwnd(), document);
    EXPECT_EQ(record->CreateTarget(), before) << "renewed without the renewal flag";
    // The window is the same as in the call before, so only the flag can cause the renewal.
    record->ChangeWindow(document, 1);
    CQxWindow* after = record->CreateTarget();
    EXPECT_EQ(after->GetObjectType(), CQxString(c.want_target));
    // The target of a Notepad edit survives and is pointed at the new window, although that
    // window's class would choose another type. Elsewhere the changed type already proves that a
    // new target was made.
    if (c.want_same) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(static_cast<CQxEditWindow*>(after)->GetWindowHandle(), document);
    }
    EXPECT_EQ(after->GetCollectedData(), &record->GetCollectedData());
  }
}

TEST_F(WindowDataTest, TemporarySoundFilesAreNamedByHandleAndListed) {
  const HWND first = m_windows.Make("QxFrame", "");
  const HWND second = m_windows.Make("QxFrame", "");
  char name[16];
  // Eight hexadecimal digits, padded with zeros: handle 0x1A2B4 gives "0001A2B4.WAV", 12
  // characters and a NUL in the 16 bytes. Window handles have only 32 significant bits, so the
  // cast loses nothing.
  snprintf(name, sizeof(name), "%8.8X.WAV", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(first)));
  const CQxString first_path = Path(name);
  MakeFile(first_path);  // left by an earlier record of a window with the same handle
  auto first_record = Record(first);
  auto second_record = Record(second);
  EXPECT_EQ(first_record->GetSoundFile().GetOSString(), first_path);
  EXPECT_FALSE(OnDisk(first_path)) << "the old file of the handle was kept";
  const CQxString second_path = second_record->GetSoundFile().GetOSString();
  EXPECT_NE(second_path, first_path);
  EXPECT_EQ(first_record->GetDocument().GetSoundFile().GetPath(), first_path);
  EXPECT_EQ(first_record->GetDocument().GetDictName(), CQxString("Anna::Office"));
  // The first file is listed although it has just been deleted: the entry stands from the making
  // of the record, before there is a recording.
  EXPECT_EQ(ListedKeys(), (std::vector<std::string>{first_path.str(), second_path.str()}));

  MakeFile(first_path);  // recorded
  first_record.reset();
  EXPECT_FALSE(OnDisk(first_path));
  EXPECT_EQ(ListedKeys(), std::vector<std::string>{second_path.str()});

  // A file that cannot be deleted stays listed and pending until it can.
  MakeFile(second_path);
  // Share mode 0 lets nobody else open or delete the file until the handle is closed.
  const HANDLE held = CreateFileA(second_path.GetText(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The destructor cannot delete the held file, and neither can the first DeleteTemporaryFiles.
  // The file has to stay remembered after its record is gone, or the call after CloseHandle would
  // find nothing to do.
  second_record.reset();
  CQxWindowData::DeleteTemporaryFiles();
  EXPECT_TRUE(OnDisk(second_path));
  EXPECT_EQ(ListedKeys(), std::vector<std::string>{second_path.str()});
  CloseHandle(held);
  CQxWindowData::DeleteTemporaryFiles();
  EXPECT_FALSE(OnDisk(second_path));
  EXPECT_TRUE(ListedKeys().empty());
}

TEST_F(WindowDataTest, LeftFilesAreDeletedOnlyInTheSoundFilesDirectory) {
  QxScratchFolder elsewhere("wdo");
  ASSERT_FALSE(elsewhere.Folder().IsEmpty());
  // Being listed is not enough for deletion. The file must lie directly in the given folder and be
  // named with eight hexadecimal digits and ".WAV", in either case; "10000ABD1.WAV" has nine
  // digits and stays.
  const struct {
    const char* name;
    CQxString path;
    bool on_disk;
    bool want_on_disk;
  } kCases[] = {
      {"left file", Path("0000ABCD.WAV"), true, false},
      {"left file, gone", Path("0000ABCE.WAV"), false, false},
      {"lower-case name", Path("0000abcf.wav"), true, false},
      {"other folder", elsewhere.Path("0000ABD0.WAV"), true, true},
      {"other name", Path("notes.txt"), true, true},
      {"longer name", Path("10000ABD1.WAV"), true, true},
      {"subfolder", Path("sub\\0000ABD2.WAV"), true, true},
  };
  // The folder has to exist before the loop writes the subfolder case into it.
  ASSERT_TRUE(CreateDirectoryA(Path("sub").GetText(), nullptr));
  CQxIniFile list(CQxFileName(Path("Files.ini")), "Files");
  for (const auto& c : kCases) {
    if (c.on_disk) MakeFile(c.path);
    ASSERT_TRUE(list.Write(c.path, c.path));
  }
  CQxWindowData::DeleteLeftTemporaryFiles(m_folder);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OnDisk(c.path), c.want_on_disk);
  }
  // All entries go, including those of the four files that were spared, so a later start does not
  // meet them again.
  EXPECT_TRUE(ListedKeys().empty());
}

TEST_F(WindowDataTest, ReadDocumentCopiesOnlyFromTheDocumentsFolder) {
  QxScratchFolder documents("wdd"), elsewhere("wde");
  ASSERT_FALSE(documents.Folder().IsEmpty());
  ASSERT_FALSE(elsewhere.Folder().IsEmpty());
  const CQxString beside = documents.Path("saved.wav");
  const CQxString outside = elsewhere.Path("other.wav");
  MakeFile(beside, "beside");
  MakeFile(outside, "outside");
  // Gives a saved document as a string. Its user and context differ from those of Record, so the
  // document's name later tells whether the reading took effect.
  auto saved = [](const CQxString& sound_path) {
    CQxDocument document(CQxUser("Bert", 0), CQxContextSelection("Letters", "", "", "", "", ""), "Bert::Letters");
    document.SetSoundFile(CQxSoundFile(sound_path));
    CQxWordList& words = document.GetResult().GetCorrectedResult();
    words.Append(CQxWord("Dear", 0, 0, 0));
    words.Append(CQxWord("Sir", 0, 0, 0));
    std::ostringstream out;
    out << document;
    return out.str();
  };
  const HWND edit = m_windows.EditBelow("QxFrame", "", 1, 0);
  const struct {
    const char* name;
    std::string stream;
    int show;
    int want;
    const char* want_own_file;  // the record's sound file afterwards, "<missing>" when absent
    // A sound file that is not copied, because it lies elsewhere or does not exist, stays
    // referenced by its saved path.
    CQxString want_reference;   // "" : the record's own sound file
    const char* want_window_text;
  } kCases[] = {
      {"beside the document", saved(beside), 0, 1, "beside", "", ""},
      {"shown", saved(beside), 1, 1, "beside", "", "Dear Sir"},
      {"elsewhere", saved(outside), 0, 1, "<missing>", outside, ""},
      {"missing", saved(documents.Path("gone.wav")), 0, 1, "<missing>", documents.Path("gone.wav"), ""},
      {"corrupt", saved(beside).substr(0, 40), 0, 0, "<missing>", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The cases share one edit window, so the text shown by an earlier one must not remain.
    SetWindowTextA(edit, "");
    // Each case has the same handle and so the same sound file path. The record of the case before
    // deletes its copy when it goes, which is why "<missing>" can be expected after a case that
    // copied.
    auto record = Record(edit);
    std::istringstream in(c.stream);
    EXPECT_EQ(record->ReadDocument(in, documents.Folder(), c.show), c.want);
    const CQxString own = record->GetSoundFile().GetOSString();
    EXPECT_EQ(ReadFile(own), c.want_own_file);
    EXPECT_EQ(record->GetDocument().GetSoundFile().GetPath(), c.want_reference.IsEmpty() ? own : c.want_reference);
    // The corrupt stream, cut after 40 characters, must leave the record's document as it was.
    EXPECT_EQ(record->GetDocument().GetDictName(), CQxString(c.want == 1 ? "Bert::Letters" : "Anna::Office"));
    // The sound is copied, not moved: the saved document still needs its file.
    EXPECT_EQ(ReadFile(beside), "beside") << "the document's own sound file was touched";
    EXPECT_EQ(ReadFile(outside), "outside");
    char text[64] = {};
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, c.want_window_text);
  }
}

TEST_F(WindowDataTest, SoundFilesPathDefaultsAndIsWrittenBack) {
  const CQxString fresh = Path("sounds");
  // With no folder stored yet the argument is used: it gets a closing backslash, is created on
  // disk and is written to the registry.
  EXPECT_EQ(CQxWindowData::GetSoundFilesPath(fresh), fresh + CQxString("\\"));
  EXPECT_TRUE(CQxFileSystemDirectory(fresh + CQxString("\\")).IsOnDisk());
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxString stored;
  ASSERT_TRUE(root.GetValue("Sound Files Directory", stored));
  EXPECT_EQ(stored, fresh + CQxString("\\"));
  // A stored folder wins over the argument. It is stored without the closing backslash here, to
  // show that the result has one all the same.
  ASSERT_TRUE(root.SetValue("Sound Files Directory", Path("chosen")));
  EXPECT_EQ(CQxWindowData::GetSoundFilesPath(fresh), Path("chosen\\"));
  EXPECT_TRUE(CQxFileSystemDirectory(Path("chosen\\")).IsOnDisk());

  char temporary[MAX_PATH] = {};
  GetTempPathA(sizeof(temporary), temporary);
  const CQxString per_user = CQxWindowData::DefaultSoundFilesFolder("C:\\Sounds\\");
  // Searching backwards from position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(per_user.str().rfind("C:\\Sounds\\", 0), 0u) << per_user.GetText();
  EXPECT_NE(per_user, CQxString(temporary));
}

TEST_F(WindowDataTest, ProgramFileOfAWindowsProcess) {
  QxInstalledPrograms programs("wdata", {"win_word_peer.exe"});
  ASSERT_TRUE(programs.IsReady()) << programs.Error();
  const HWND peer = QxInstalledPrograms::WindowOf(programs.Start("win_word_peer.exe", "answer"), "QxWordPeer");
  ASSERT_NE(peer, nullptr);
  char own_program[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, own_program, sizeof(own_program));
  const HWND gone = m_windows.Make("QxFrame", "");
  // The handle keeps its value but no longer names a window.
  DestroyWindow(gone);
  const struct {
    const char* name;
    HWND window;
    int want;
    CQxString want_file;
  } kCases[] = {
      {"own window", m_windows.Make("QxFrame", ""), 1, own_program},
      {"other program", peer, 1, programs.Path("win_word_peer.exe")},
      {"destroyed window", gone, 0, "C:\\untouched.txt"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The preset name shows whether a failed call leaves the caller's file name alone.
    CQxFileName file("C:\\untouched.txt");
    EXPECT_EQ(CQxWindowData::GetWindowProgramFile(c.window, &file), c.want);
    // Windows file names ignore case, and the two paths may come from sources that write it
    // differently.
    EXPECT_EQ(lstrcmpiA(file.GetOSString().GetText(), c.want_file.GetText()), 0)
        << file.GetOSString().GetText() << " != " << c.want_file.GetText();
  }
}

}  // namespace
