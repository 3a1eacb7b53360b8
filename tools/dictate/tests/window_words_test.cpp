// The command recognizer in process over the English store of the build tree: the held-out voice speaks
// the words of the window groups (a menu bar read from a window of the test's own, a tree view's grammar)
// while the fixed groups of the normal command mode are registered beside them, as in Mervalo. Each word
// must be heard as itself and carried by its own group, also where the recorder cut it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/commands/groups/correction_commands.h"
#include "frontend/commands/groups/cursor_movement_commands.h"
#include "frontend/commands/groups/edit_commands.h"
#include "frontend/commands/groups/keyboard_mouse_commands.h"
#include "frontend/commands/groups/menu_bar_command_data.h"
#include "frontend/commands/groups/mervalo_command_data.h"
#include "frontend/commands/groups/navigation_commands.h"
#include "frontend/commands/groups/show_hide_group_commands.h"
#include "frontend/commands/groups/start_command_data.h"
#include "frontend/commands/groups/system_command_data.h"
#include "frontend/commands/groups/text_sel_del_commands.h"
#include "frontend/commands/groups/tree_control_commands.h"
#include "clients/dictalink/phrase_tokens.h"
#include "platform/basalk/process.h"
#include "platform/syntarel.h"
#include "protocols/audio_stream_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/engine/recognizer_engine.h"
#include "recognition/recognizers/recognizer_managers.h"
#include "recognition/recognizers/testing/engine_audio.h"
#include "recognition/recognizers/testing/recording_server.h"
#include "recognition/store/testing/store_installation_fixture.h"
#include "tools/dictate/testing/english_store.h"
#include "tools/dictate/tests/wave_data.h"

namespace {

constexpr unsigned long kRunMs = 240000;
constexpr const char* kSpeaker = "Speaker";

using CommandServer = QxRecordingServer<CQxCommandRcgImpl>;
using DictationServer = QxRecordingServer<CQxDictationRcgImpl>;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The tokens a group registers with, as the recognizer application makes them: its grammar file's, or
// its phrase list's.
bool GroupTokens(const CQxCommandData& data, CQxTokenList* tokens) {
  const CQxString file = data.GetGrammarFileName().GetOSString();
  if (file.IsEmpty()) return QxPhraseListTokens(data.GetPhraseList(), tokens);
  CQxGrammarStringList messages;
  return QxTokenizeGrammar(CQxString(FileText(file.str()).c_str()), tokens, &messages) == QXGR_OK;
}

// Silence of the given length.
std::string Silence(unsigned long ms) { return std::string(ms * 32, '\0'); }

// A top-level window of the test's own with a menu bar: notepad's unless titles are given.
class MenuBarWindow {
 public:
  explicit MenuBarWindow(std::vector<const char*> titles = {"&File", "&Edit", "&Search", "&View", "&Help"}) {
    HMENU bar = CreateMenu();
    for (const char* title : titles) {
      HMENU popup = CreatePopupMenu();
      AppendMenuA(popup, MF_STRING, 100, "&Item");
      AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    }
    m_window = CreateWindowExA(0, "STATIC", "words", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, bar, nullptr, nullptr);
  }
  ~MenuBarWindow() {
    if (m_window != nullptr) DestroyWindow(m_window);
  }
  HWND Window() const { return m_window; }

 private:
  HWND m_window = nullptr;
};

class WindowWordsTest : public QxStoreInstallationTest {
 protected:
  WindowWordsTest() : QxStoreInstallationTest("window-words", {"qxenginstall.exe", "qxenguser.exe"}) {}

  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    std::string output;
    ASSERT_EQ(m_install->Run("qxenginstall.exe", QxEnglishStoreArguments(DataFolder(), kSpeaker), kRunMs, &output), 0)
        << output;
    m_store = std::make_unique<CQxPersistentDataManager>(CQxFileName(DataFolder()), CQxFileName(DataFolder()));
    m_command = std::make_unique<CommandServer>();
    m_dictation = std::make_unique<DictationServer>();
    m_command->SetDictationImpl(m_dictation.get());
    QxInstallRecognizerManagers(m_dictation.get(), m_command.get(), m_store.get(),
                                std::make_unique<CQxRecognizerCoreWrapper>());
    m_dictation->Init(m_command.get(), m_store.get(), nullptr);
    Prepare(kSpeaker);
  }
  // The command recognizer prepared for the user.
  void Prepare(const char* user_name) {
    CQxUser user;
    ASSERT_TRUE(m_store->LoadUser(user, user_name));
    Ask(QXRCG_PREPARE, [&](CQxMessage& m) {
      m << CQxRecognitionDictation("WINDOWWORDS", user, user.GetDefaultContextSelection());
    });
    ASSERT_TRUE(m_command->WaitFor(QXRCG_PREPARED));
  }
  void TearDown() override {
    m_dictation.reset();  // the engine with its managers, then the store they borrowed
    m_command.reset();
    m_store.reset();
    QxStoreInstallationTest::TearDown();
  }

  template <class Fill>
  void Ask(unsigned long id, Fill fill) {
    CQxMessage request(4000);
    request.SetFunctionID(id);
    fill(request);
    request.Reset();
    CQxTelvanAddress sender;
    m_command->OnReceived(sender, request);
  }
  // Registers the group's tokens: the recognizer's answer is "grammar added".
  void Register(const CQxCommandData& data) {
    SCOPED_TRACE(data.GetName().str());
    CQxTokenList tokens;
    ASSERT_TRUE(GroupTokens(data, &tokens));
    Ask(QXRCG_ADD_GRAMMAR, [&](CQxMessage& m) { m << data.GetName() << tokens; });
    std::optional<CQxMessage> answer = m_command->WaitForAny({QXRCG_GRAMMAR_ADDED, QXRCG_ADD_GRAMMAR_ERROR});
    ASSERT_TRUE(answer.has_value()) << "no answer";
    unsigned long code = 0;
    if (answer->GetFunctionID() == QXRCG_ADD_GRAMMAR_ERROR) *answer >> code;
    EXPECT_EQ(answer->GetFunctionID(), QXRCG_GRAMMAR_ADDED) << "error " << code;
  }
  void SendAudio(unsigned long function_id, const std::string& bytes = {}) {
    QxSendEngineAudio(m_dictation->GetEngine(), function_id, bytes);
  }
  // The fixed groups of the normal command mode, registered.
  std::vector<std::unique_ptr<CQxCommandData>> RegisterFixedGroups() {
    const CQxString folder = QxGetProgramFolder();
    std::vector<std::unique_ptr<CQxCommandData>> fixed;
    fixed.push_back(std::make_unique<CQxSystemCommandData>(folder));
    fixed.push_back(std::make_unique<CQxMervaloCommandData>(folder));
    fixed.push_back(std::make_unique<CQxShowHideGroupCommandData>(folder));
    fixed.push_back(std::make_unique<CQxNavigationCommandData>(folder));
    fixed.push_back(std::make_unique<CQxKeyboardMouseCommandData>(folder));
    fixed.push_back(std::make_unique<CQxCorrectionCommandData>(folder));
    fixed.push_back(std::make_unique<CQxEditCommandData>(folder));
    fixed.push_back(std::make_unique<CQxCursorMovementCommandData>(folder));
    fixed.push_back(std::make_unique<CQxTextSelDelCommandData>(folder));
    fixed.push_back(std::make_unique<CQxStartCommandData>(folder));
    for (const auto& group : fixed) Register(*group);
    return fixed;
  }
  // The samples of the WAVE's data (half a second of silence, the phrase, silence); empty when missing.
  static std::string Phrase(const std::string& wave) {
    return QxWaveData((QxGetProgramFolder() + CQxString(wave.c_str())).str());
  }
  // Speaks the WAVE's phrase as the recorder passes it on, with one 100 ms buffer of its silence on
  // either side, and ends the utterance: "group: words" of the recognizer's notice ("no command: words"
  // without a group).
  std::string Heard(const std::string& wave) {
    std::string audio = Phrase(wave);
    if (audio.empty()) return wave + " is missing";
    std::size_t first = 0, last = audio.size();
    while (first + 1 < last && audio[first] == 0 && audio[first + 1] == 0) first += 2;
    while (last >= first + 2 && audio[last - 1] == 0 && audio[last - 2] == 0) last -= 2;
    return HeardAudio(Silence(100) + audio.substr(first, last - first) + Silence(100), true);
  }
  // Streams the samples as one utterance: "group: words", "no command: words", or "no command:" when
  // nothing but silence was heard (or, skipping those, the next notice with words).
  std::string HeardAudio(const std::string& audio, bool skip_silence_alone = false) {
    for (std::size_t at = 0; at < audio.size(); at += 640) SendAudio(QXAUDIO_STREAM_DATA, audio.substr(at, 640));
    SendAudio(QXAUDIO_STREAM_EOS);
    for (;;) {
      std::optional<CQxMessage> notice = m_command->WaitForAny({QXRCG_COMMAND_RECOGNISED, QXRCG_NO_COMMAND});
      if (!notice) return "no notice";
      CQxString group = "no command";
      CQxAnnotationList annotations;
      CQxRecognitionResult utterance;
      CQxWordList words;
      if (notice->GetFunctionID() == QXRCG_COMMAND_RECOGNISED) *notice >> group >> annotations;
      *notice >> utterance >> words;
      std::string text;
      for (unsigned long i = 0; i < words.Length(); ++i) {
        std::string word = words[static_cast<long>(i)].GetSpelling().str();
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        text += " " + word;
      }
      if (!text.empty() || !skip_silence_alone) return group.str() + ":" + text;
    }
  }

  // What the fixed groups and a menu bar of items hear for the menu word in wave, followed by half a
  // second without signal.
  std::string HeardBesideTheFixedGroups(const std::vector<const char*>& items, const std::string& wave) {
    const auto fixed = RegisterFixedGroups();
    MenuBarWindow window(items);
    if (window.Window() == nullptr) return "no menu bar";
    const CQxMenuBarCommandData menu_bar(nullptr, window.Window(),
                                         QxGetProgramFolder() + CQxString(kQxFocustapLibrary));
    Register(menu_bar);
    Ask(QXRCG_START, [](CQxMessage&) {});
    if (!m_command->WaitFor(QXRCG_STARTED)) return "not started";
    const std::string phrase = Phrase(wave);
    const std::string heard = phrase.empty() ? wave + " is missing" : HeardAudio(phrase + Silence(500), true);
    Ask(QXRCG_STOP, [](CQxMessage&) {});
    return m_command->WaitFor(QXRCG_STOPPED) ? heard : heard + ", not stopped";
  }

  std::unique_ptr<CQxPersistentDataManager> m_store;
  std::unique_ptr<CommandServer> m_command;
  std::unique_ptr<DictationServer> m_dictation;
};

// Each window group joins as the manager joins it, with the recognizer stopped and started again; the
// menu bar's capitalised items share the ids of the fixed groups' words of the same spelling ("Help").
TEST_F(WindowWordsTest, WindowGroupWordsAreHeardBesideTheFixedGroups) {
  const CQxString folder = QxGetProgramFolder();
  const auto fixed = RegisterFixedGroups();
  MenuBarWindow window;
  ASSERT_NE(window.Window(), nullptr);
  const CQxMenuBarCommandData menu_bar(nullptr, window.Window(), folder + CQxString(kQxFocustapLibrary));
  // The tree view's grammar as the group writes it for regedit's top items.
  const CQxString tree_file = DataFolder() + CQxString(CQxTreeControlCommandData::kGrammarFile);
  CQxViewItemList items;
  for (const char* text : {"My Computer", "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"})
    items.push_back({CQxViewCommandData::CleanItemText(text), items.size() + 1});
  {
    std::ofstream out(tree_file.str(), std::ios::binary);
    out << CQxViewCommandData::GrammarText(window.Window(), CQxTreeControlCommandData::kActionRule, items);
  }
  CQxTreeControlCommandData tree(folder, DataFolder());
  tree.SetGrammarFileName(CQxFileName(tree_file));

  const std::string kFixed = CQxTextSelDelCommandData::kTitle;
  const std::string kMenuBar = CQxMenuBarCommandData::kTitle;
  const std::string kTree = CQxTreeControlCommandData::kTitle;
  const struct {
    const CQxCommandData* joins;  // null: the fixed groups alone
    struct Word {
      const char* name;
      std::string heard, or_heard = {};
    };
    std::vector<Word> heard;
  } kSteps[] = {
      {nullptr, {{"select_all", kFixed + ": select all"}}},
      {&menu_bar,
       {{"file", kMenuBar + ": file"},
        {"edit", kMenuBar + ": edit"},
        {"help", kMenuBar + ": help"},
        {"select_all", kFixed + ": select all"}}},
      // "edit" is also the tree's, spelled otherwise than the menu bar's "Edit" and sounding the same:
      // the search gives either group.
      {&tree,
       {{"expand", kTree + ": expand"},
        {"collapse", kTree + ": collapse"},
        {"edit", kTree + ": edit", kMenuBar + ": edit"},
        {"help", kMenuBar + ": help"},
        {"select_all", kFixed + ": select all"}}},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.joins ? step.joins->GetName().str() : "the fixed groups");
    if (step.joins != nullptr) Register(*step.joins);
    Ask(QXRCG_START, [](CQxMessage&) {});
    ASSERT_TRUE(m_command->WaitFor(QXRCG_STARTED));
    for (const auto& word : step.heard) {
      SCOPED_TRACE(word.name);
      const std::string heard = Heard(std::string("window_words_") + word.name + ".wav");
      if (heard != word.or_heard) EXPECT_EQ(heard, word.heard);
    }
    Ask(QXRCG_STOP, [](CQxMessage&) {});
    ASSERT_TRUE(m_command->WaitFor(QXRCG_STOPPED));
  }
}

// A menu word followed by a long run of audio without signal (a file's or synthesizer's padding) is heard
// alone: the models score such audio as a stop's closure sooner than as silence, and searched whole it
// made "view" the fixed phrase "undo that", its "t" drawn out over the padding.
TEST_F(WindowWordsTest, MenuWordFollowedByPaddingIsHeardAlone) {
  EXPECT_EQ(HeardBesideTheFixedGroups({"&File", "&Edit", "&Search", "&View", "&Help"}, "window_words_f1_view.wav"),
            std::string(CQxMenuBarCommandData::kTitle) + ": view");
}

// A menu word followed by a synthesizer's echo (a quiet copy of the word's end 130 ms later) and padding
// is heard alone, by the Female references of a voice that has the echo: the echo, scored as a stop's
// closure, made "cut" the fixed phrase "cut that".
TEST_F(WindowWordsTest, MenuWordFollowedByEchoIsHeardAlone) {
  std::string output;
  const std::string arguments = QxQuoteArgument(DataFolder()).str() + " " + kSpeaker + " SpeakerF 1";
  ASSERT_EQ(m_install->Run("qxenguser.exe", arguments, kRunMs, &output), 0) << output;
  Prepare("SpeakerF");
  EXPECT_EQ(HeardBesideTheFixedGroups({"Cu&t"}, "window_words_f4_cut.wav"),
            std::string(CQxMenuBarCommandData::kTitle) + ": cut");
}

// Phrases as the recorder's voice detection passes them on: from the 100 ms buffer before the speech to
// the first buffer below the threshold after it, which can still hold the speech's weak end, and then the
// end of the utterance. Each cut is the one of a buffer grid under which the phrase went unheard when the
// recognizer stopped at the last audio it was given.
TEST_F(WindowWordsTest, PhraseEndingWhereTheRecorderCutItIsHeard) {
  const auto fixed = RegisterFixedGroups();
  const struct {
    const char* wave;
    unsigned long from_ms, to_ms;
    const char* heard;
  } kCases[] = {
      {"command_page_down.wav", 500, 1200, "Cursor Movement Commands: page down"},
      {"command_take_a_nap.wav", 500, 1200, "Quillora Commands: take a nap"},
      {"command_take_a_nap.wav", 520, 1220, "Quillora Commands: take a nap"},
      {"command_undo_changes.wav", 380, 1380, "Editing Commands: undo changes"},
  };
  Ask(QXRCG_START, [](CQxMessage&) {});
  ASSERT_TRUE(m_command->WaitFor(QXRCG_STARTED));
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.wave) + " " + std::to_string(c.from_ms) + "-" + std::to_string(c.to_ms) + " ms");
    const std::string phrase = Phrase(c.wave);
    ASSERT_GE(phrase.size(), c.to_ms * 32);
    EXPECT_EQ(HeardAudio(phrase.substr(c.from_ms * 32, (c.to_ms - c.from_ms) * 32)), c.heard);
  }
  Ask(QXRCG_STOP, [](CQxMessage&) {});
  ASSERT_TRUE(m_command->WaitFor(QXRCG_STOPPED));
}

}  // namespace
