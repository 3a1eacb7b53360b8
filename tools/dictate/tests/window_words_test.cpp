// The command recognizer in process over the English store of the build tree: the held-out voice speaks
// the words of the window groups (a menu bar read from a window of the test's own, a tree view's grammar)
// while the fixed groups of the normal command mode are registered beside them, as in Mervalo. Each word
// must be heard as itself and carried by its own group, and a phrase whatever the silence before it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <cstring>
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
#include "platform/dictalink/phrase_tokens.h"
#include "platform/syntarel.h"
#include "protocols/audio_stream_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/engine/recognizer_engine.h"
#include "recognition/recognizers/recognizer_managers.h"
#include "recognition/recognizers/testing/engine_audio.h"
#include "recognition/recognizers/testing/recording_server.h"
#include "recognition/store/tests/store_installation_fixture.h"
#include "tools/dictate/tests/english_store.h"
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

// Silence of the given length: exact zeros, or faint white noise of the given peak amplitude.
std::string Silence(unsigned long ms, int amplitude = 0) {
  std::string bytes(ms * 32, '\0');
  uint32_t state = 1;
  for (std::size_t i = 0; amplitude != 0 && i < bytes.size(); i += 2) {
    state = state * 1664525u + 1013904223u;
    const int16_t v = static_cast<int16_t>(static_cast<int>(state >> 16) % (2 * amplitude + 1) - amplitude);
    std::memcpy(&bytes[i], &v, 2);
  }
  return bytes;
}

// A top-level window of the test's own with notepad's menu bar.
class MenuBarWindow {
 public:
  MenuBarWindow() {
    HMENU bar = CreateMenu();
    for (const char* title : {"&File", "&Edit", "&Search", "&View", "&Help"}) {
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
  WindowWordsTest() : QxStoreInstallationTest("window-words", {"qxenginstall.exe"}) {}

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
    CQxUser user;
    ASSERT_TRUE(m_store->LoadUser(user, kSpeaker));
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
    EXPECT_TRUE(m_command->WaitFor(QXRCG_GRAMMAR_ADDED));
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
  // The samples of the WAVE's data (half a second of silence, then the phrase); empty when missing.
  static std::string Phrase(const std::string& wave) {
    return QxWaveData((QxGetProgramFolder() + CQxString(wave.c_str())).str());
  }
  // Speaks the WAVE and half a second of silence, ends the utterance: "group: words" of the recognizer's
  // notice ("no command: words" without a group).
  std::string Heard(const std::string& wave) {
    const std::string audio = Phrase(wave);
    if (audio.empty()) return wave + " is missing";
    return HeardAudio(audio + Silence(500), true);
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
    std::vector<std::pair<const char*, std::string>> heard;
  } kSteps[] = {
      {nullptr, {{"select_all", kFixed + ": select all"}}},
      {&menu_bar,
       {{"file", kMenuBar + ": file"},
        {"edit", kMenuBar + ": edit"},
        {"help", kMenuBar + ": help"},
        {"select_all", kFixed + ": select all"}}},
      // "edit" is also the tree's: the newer group takes it.
      {&tree,
       {{"expand", kTree + ": expand"},
        {"collapse", kTree + ": collapse"},
        {"edit", kTree + ": edit"},
        {"help", kMenuBar + ": help"},
        {"select_all", kFixed + ": select all"}}},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.joins ? step.joins->GetName().str() : "the fixed groups");
    if (step.joins != nullptr) Register(*step.joins);
    Ask(QXRCG_START, [](CQxMessage&) {});
    ASSERT_TRUE(m_command->WaitFor(QXRCG_STARTED));
    for (const auto& [name, heard] : step.heard) {
      SCOPED_TRACE(name);
      EXPECT_EQ(Heard(std::string("window_words_") + name + ".wav"), heard);
    }
    Ask(QXRCG_STOP, [](CQxMessage&) {});
    ASSERT_TRUE(m_command->WaitFor(QXRCG_STOPPED));
  }
}

// The same phrase after the silence that comes before it in a recorder's stream: from the start of
// listening (a person pressing the key and then speaking, in a silent or a quiet room) or from the end
// of the utterance before.
TEST_F(WindowWordsTest, PhraseIsHeardWhateverTheSilenceBeforeIt) {
  const auto fixed = RegisterFixedGroups();
  const std::string phrase = Phrase("command_start_notepad.wav");
  ASSERT_FALSE(phrase.empty());
  const std::string heard = std::string(CQxStartCommandData::kTitle) + ": start notepad";
  const struct {
    const char* name;
    std::vector<std::string> utterances;  // after one start of listening; each must be heard
  } kCases[] = {
      {"the phrase alone", {phrase + Silence(500)}},
      {"0.1 s more silence", {Silence(100) + phrase + Silence(500)}},
      {"1.3 s more silence", {Silence(1300) + phrase + Silence(500)}},
      {"1.3 s of a quiet room", {Silence(1300, 30) + phrase + Silence(500, 30)}},
      {"9 s after a first saying", {phrase + Silence(500), Silence(9000) + phrase + Silence(500)}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Ask(QXRCG_START, [](CQxMessage&) {});
    ASSERT_TRUE(m_command->WaitFor(QXRCG_STARTED));
    for (std::size_t i = 0; i < c.utterances.size(); ++i) EXPECT_EQ(HeardAudio(c.utterances[i]), heard) << "saying " << i + 1;
    Ask(QXRCG_STOP, [](CQxMessage&) {});
    ASSERT_TRUE(m_command->WaitFor(QXRCG_STOPPED));
  }
}

}  // namespace
