// Benchmarks of the shipped voice commands (not part of the test suite), run by tools/command-bench.sh:
//   *SampleOfEachGroup*: a seeded sample of each fixed group's phrases and the window groups' phrases
//     of kWindowPhrases, written to the bench folder beside the program as phrases.tsv
//     ("group<TAB>phrase<TAB>wave" a line); the script speaks each into its WAVE with a voice that no
//     training used.
//   *SpokenSample*: the groups registered as Mervalo registers them, with the real command recognizer
//     over the English store; each WAVE goes into the recognizer's channel in real time (as the recorder
//     sends it) between silences, ended by an end of stream as the recorder ends an utterance. Per
//     group: phrases heard right (group and words), and the time from the end of stream to the notice. The cursor commands are carried out in notepad, timed from
//     their notice to the first key event a low-level hook sees. Then the window groups join through
//     the manager (notepad's menu bar, its Edit popup, regedit's tree): each time the fixed phrases of
//     the normal mode and the joined groups' phrases are spoken again, and counted apart.
//   *LongestKeySequences*: the wall time of the longest key sequences against the waits they hold.
// Run by tools/english-commands.sh, the table of commands heard:
//   *EveryPhrase*: every phrase of the fixed groups and of notepad's menus, written as every.tsv.
//   *EveryPhraseSpoken*: each spoken in each voice of voices.tsv, counted as heard as said, as another
//     command, or not heard.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/commands/groups/correction_commands.h"
#include "frontend/commands/groups/cursor_movement_commands.h"
#include "frontend/commands/groups/edit_commands.h"
#include "frontend/app/mv_common.h"
#include "frontend/commands/groups/keyboard_mouse_commands.h"
#include "frontend/commands/groups/menu_bar_command_data.h"
#include "frontend/commands/groups/menu_stack.h"
#include "frontend/commands/groups/mervalo_command_data.h"
#include "frontend/commands/groups/navigation_commands.h"
#include "frontend/commands/groups/show_hide_group_commands.h"
#include "frontend/commands/groups/sleeping_commands.h"
#include "frontend/commands/groups/spelled_keys.h"
#include "frontend/commands/groups/spelling_command_data.h"
#include "frontend/commands/groups/sub_menu_command_data.h"
#include "frontend/commands/groups/start_command_data.h"
#include "frontend/commands/groups/system_command_data.h"
#include "frontend/commands/groups/system_keys.h"
#include "frontend/commands/groups/text_sel_del_commands.h"
#include "frontend/commands/groups/testing/installed_hook.h"
#include "frontend/commands/groups/tree_control_commands.h"
#include "frontend/commands/key_strokes.h"
#include "frontend/commands/menu_reader.h"
#include "frontend/commands/spoken_command_manager.h"
#include "frontend/commands/testing/first_key_clock.h"
#include "platform/audiary/audio_stream_objects.h"
#include "clients/dictalink/phrase_tokens.h"
#include "clients/dictalink/testing/scripted_server.h"
#include "platform/syntarel.h"
#include "protocols/audio_stream_protocol.h"
#include "protocols/player_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"
#include "recognition/engine/recognizer_engine.h"
#include "testing/installed_programs.h"
#include "testing/processor_time.h"
#include "tools/dictate/testing/english_store.h"
#include "tools/dictate/tests/typing_fixture.h"
#include "tools/dictate/tests/wave_data.h"

namespace {

constexpr unsigned long kPerGroup = 6;
constexpr unsigned kSeed = 41;
constexpr long kMaxSentences = 10000;
// How long the command listening waits for the recognizer and the channel.
constexpr unsigned long kWaitMs = 240000;

CQxString BenchFolder() { return QxGetProgramFolder() + CQxString("command-bench\\"); }

double NowMs() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The fixed groups a user speaks in notepad: those of the normal command mode, and the two exclusive
// modes' groups, each heard alone as in its mode. The rich-edit group is off outside rich-edit windows
// and the alternative selection only after a dictation: neither is measured.
struct BenchGroup {
  std::unique_ptr<CQxCommandData> data;
  bool exclusive;
};
std::vector<BenchGroup> FixedGroups(const CQxString& folder) {
  std::vector<BenchGroup> groups;
  const auto add = [&](std::unique_ptr<CQxCommandData> data, bool exclusive = false) {
    groups.push_back({std::move(data), exclusive});
  };
  add(std::make_unique<CQxSystemCommandData>(folder));
  add(std::make_unique<CQxMervaloCommandData>(folder));
  add(std::make_unique<CQxShowHideGroupCommandData>(folder));
  add(std::make_unique<CQxNavigationCommandData>(folder));
  add(std::make_unique<CQxKeyboardMouseCommandData>(folder));
  add(std::make_unique<CQxCorrectionCommandData>(folder));
  add(std::make_unique<CQxEditCommandData>(folder));
  add(std::make_unique<CQxCursorMovementCommandData>(folder));
  add(std::make_unique<CQxTextSelDelCommandData>(folder));
  add(std::make_unique<CQxStartCommandData>(folder));
  add(std::make_unique<CQxSpellingCommandData>(folder), true);
  add(std::make_unique<CQxSleepingCommandData>(folder), true);
  return groups;
}

// A group's grammar, built from its grammar file or phrase list; null when it cannot be.
std::unique_ptr<CQxExtendedGrammar> GrammarOf(const CQxCommandData& data) {
  CQxTokenList tokens;
  CQxGrammarStringList messages;
  const CQxString file = data.GetGrammarFileName().GetOSString();
  if (file.IsEmpty()) {
    if (!QxPhraseListTokens(data.GetPhraseList(), &tokens)) return nullptr;
  } else {
    std::ifstream in(file.str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (QxTokenizeGrammar(CQxString(text.str().c_str()), &tokens, &messages) != QXGR_OK) return nullptr;
  }
  auto grammar = std::make_unique<CQxExtendedGrammar>(tokens);
  if (CQxGrammarBuilder(grammar.get(), tokens).GetError(&messages) != QXGR_OK) return nullptr;
  return grammar;
}

// Every sentence of a group (at most kMaxSentences), expanded from its grammar or phrase list.
std::vector<std::string> Sentences(const CQxCommandData& data) {
  const std::unique_ptr<CQxExtendedGrammar> grammar = GrammarOf(data);
  if (grammar == nullptr) return {};
  CQxGrammarStringList sentences;
  grammar->Expand(&sentences, kMaxSentences);
  std::vector<std::string> all;
  for (unsigned long i = 0; i < sentences.Length(); ++i) all.push_back(sentences[static_cast<long>(i)].str());
  return all;
}

// The annotations a whole sentence of grammar carries ("name=value;" each), which say what is carried
// out; empty when it is no sentence of grammar.
std::string CommandOf(const CQxExtendedGrammar& grammar, const std::string& sentence) {
  CQxGrammarStringList words;
  std::istringstream in(sentence);
  for (std::string word; in >> word;) words.Append(CQxString(word.c_str()));
  CQxAnnotationList annotations;
  if (!grammar.Check(words, &annotations)) return std::string();
  std::string command = "sentence;";
  for (unsigned long i = 0; i < annotations.Length(); ++i)
    command += annotations[i].GetName().str() + "=" + annotations[i].String().str() + ";";
  return command;
}

// Phrases of the groups that follow the focused window, each spoken with its group registered beside the
// fixed groups: notepad's menu bar and Edit popup, regedit's tree.
struct WindowPhrase {
  const char* group;
  const char* phrase;
};
constexpr WindowPhrase kWindowPhrases[] = {
    {CQxMenuBarCommandData::kTitle, "file"}, {CQxMenuBarCommandData::kTitle, "edit"},
    {CQxMenuBarCommandData::kTitle, "help"}, {"Menu-Edit", "undo"},
    {"Menu-Edit", "cut"},                    {"Menu-Edit", "copy"},
    {"Menu-Edit", "paste"},                  {"Menu-Edit", "font"},
    {CQxTreeControlCommandData::kTitle, "expand"}, {CQxTreeControlCommandData::kTitle, "collapse"},
};

TEST(CommandBench, SampleOfEachGroup) {
  std::ofstream out((BenchFolder() + CQxString("phrases.tsv")).str(), std::ios::binary);
  ASSERT_TRUE(out) << "no folder " << BenchFolder().str();
  std::mt19937 random(kSeed);
  int wave = 0;
  for (const BenchGroup& group : FixedGroups(QxGetProgramFolder())) {
    std::vector<std::string> sentences = Sentences(*group.data);
    EXPECT_FALSE(sentences.empty()) << group.data->GetName().str();
    std::shuffle(sentences.begin(), sentences.end(), random);
    if (sentences.size() > kPerGroup) sentences.resize(kPerGroup);
    for (const std::string& sentence : sentences) {
      char name[32];
      std::snprintf(name, sizeof(name), "phrase-%03d.wav", ++wave);
      out << group.data->GetName().str() << '\t' << sentence << '\t' << name << '\n';
    }
  }
  for (const WindowPhrase& w : kWindowPhrases) {
    char name[32];
    std::snprintf(name, sizeof(name), "phrase-%03d.wav", ++wave);
    out << w.group << '\t' << w.phrase << '\t' << name << '\n';
  }
}

// What the recognizer answered to an utterance: the group (empty: no command) and the words.
struct Heard {
  double at;
  std::string group, words, spelled;  // words lower-cased, and as spelled
};

// Mervalo's recognizer application that keeps the command notices for the bench; only the commands of
// one group (executed) reach their executers, timed to their first key event.
class BenchApp : public CQxMvRecognizerApp {
 public:
  BenchApp() : CQxMvRecognizerApp(nullptr, QxGetProgramFolder(), "COMMANDBENCH") {}
  void OnReceived(CQxMessage& message) override {
    const unsigned long id = message.GetFunctionID();
    if (id >= QXRCG_PREPARE_ERROR && id <= QXRCG_IS_GRAMMAR_ACTIVE_ERROR) {
      CQxMessage copy(message);
      copy.Reset();
      unsigned long code = 0;
      copy >> code;
      errors.push_back(std::string(QxRecognizerNoticeName(id)) + " " + QxRecognizerErrorName(code));
    }
    const bool notice = id == QXRCG_COMMAND_RECOGNISED || id == QXRCG_NO_COMMAND;
    if (!notice || !(message.Sender().GetServerID() == CQxString(kQxCommandRecognizerName)))
      return CQxMvRecognizerApp::OnReceived(message);
    CQxMessage copy(message);
    copy.Reset();
    CQxString group;
    CQxAnnotationList annotations;
    CQxRecognitionResult utterance;
    CQxWordList words;
    if (id == QXRCG_COMMAND_RECOGNISED) copy >> group >> annotations;
    copy >> utterance >> words;
    Heard h{NowMs(), group.str(), "", ""};
    for (unsigned long i = 0; i < words.Length(); ++i)
      h.spelled += (i ? " " : "") + words[static_cast<long>(i)].GetSpelling().str();
    h.words = Lower(h.spelled);
    ++notices;
    if (h.words.empty()) return;  // silence
    heard.push_back(h);
    if (id != QXRCG_COMMAND_RECOGNISED || h.group != executed) return;
    clock.Arm();
    const double notice_at = NowMs();
    CQxMvRecognizerApp::OnReceived(message);
    if (clock.First() > 0) to_first_key.push_back(clock.First() - notice_at);
  }
  std::vector<Heard> heard;
  std::size_t notices = 0;  // every command notice, silence's too
  std::vector<std::string> errors;  // the command recognizer's error answers, by name
  std::string executed;
  QxFirstKeyClock clock;
  std::vector<double> to_first_key;
};

struct Sampled {
  std::string group, phrase, wave;
};

std::string Summary(std::vector<double> values) {
  if (values.empty()) return "-";
  std::sort(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof(text), "%.0f / %.0f", values[values.size() / 2], values.back());
  return text;
}

class CommandBenchTest : public QxTypingTest {
 protected:
  CommandBenchTest() : QxTypingTest("command-bench", {"qxenginstall.exe", "qxenguser.exe"}) {}
};

// Mervalo's command listening over the English store for one user: the audio server's recorder and
// player scripted, the bench sends the audio into the application's channel itself; the manager joins
// the window groups.
class Listening {
 public:
  explicit Listening(const CQxUser& user)
      : recorder(kQxRecorderServerName, qx_scripted::kRecorderAnswers),
        player(kQxPlayerServerName, qx_scripted::kPlayerAnswers) {
    EXPECT_TRUE(recorder.Start());
    EXPECT_TRUE(player.Start());
    EXPECT_EQ(app.Activate(1, 1, 1, 1, 0, nullptr), 1u) << app.GetErrorMessage().str();
    EXPECT_EQ(app.SetCommandDictation(user, user.GetDefaultContextSelection().GetLanguageName()), 1u);
    EXPECT_TRUE(QxPumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT; }, kWaitMs));
    manager = std::make_unique<CQxSpokenCommandManager>(&app, nullptr, nullptr);
    sender = std::make_unique<CQxBlockingSender>(app.GetApplicationID(), kQxAudioChannelCapacity);
    app.SetAlwaysInCommandMode(1, 0);
    Again();
  }
  ~Listening() {
    app.SetAlwaysInCommandMode(0, 0);
    app.Stop(1);
  }

  // Listening again after a change of the groups: the recorder has been started anew.
  void Again() {
    const auto started = [&] {
      const qx_scripted::Requests received = recorder.Received();
      return static_cast<std::size_t>(std::count(received.begin(), received.end(), QXTORECORDER_START));
    };
    EXPECT_TRUE(QxPumpUntil([&] { return started() > m_starts && app.GetState() == QXRA_COMMAND_LISTENING; },
                            kWaitMs));
    m_starts = started();
    sender->CloseConnection();
    EXPECT_EQ(sender->OpenConnection(kWaitMs), QXCOMM_OK);
  }
  // Makes group the exclusive one (empty: none), as the modes do.
  void Exclusive(const std::string& group) {
    if (group == m_exclusive) return;
    if (!m_exclusive.empty()) {
      app.SetGrammarExclusive(m_exclusive.c_str(), 0);
      app.ActivateGrammar(m_exclusive.c_str(), 0);
    }
    if (!group.empty()) {
      app.ActivateGrammar(group.c_str(), 1);
      app.SetGrammarExclusive(group.c_str(), 1);
    }
    m_exclusive = group;
    Again();
  }

  // Sends speech between half-second silences, then an end of stream as the recorder ends an
  // utterance; paced: in 20 ms blocks at the pace of speech, else as fast as the channel takes them.
  // What was heard (null: silence, or no notice within 15 s) and the time from the end of stream to it.
  const Heard* Speak(const std::string& speech, bool paced, double* latency) {
    const std::string silence(16000, '\0');
    Send(silence, paced);
    const std::size_t before = app.heard.size(), notices = app.notices;
    Send(speech, paced);
    Send(silence, paced);
    CQxMessage eos(4000);
    eos.SetFunctionID(QXAUDIO_STREAM_EOS);
    EXPECT_EQ(sender->Send(eos, kWaitMs), QXCOMM_OK);
    const double end_of_speech = NowMs();
    QxPumpUntil([&] { return app.notices > notices; }, 15000);
    if (app.heard.size() == before) return nullptr;
    *latency = app.heard[before].at - end_of_speech;
    return &app.heard[before];
  }

  qx_scripted::ScriptedServer recorder, player;
  BenchApp app;
  std::unique_ptr<CQxSpokenCommandManager> manager;
  std::unique_ptr<CQxBlockingSender> sender;

 private:
  void Send(const std::string& bytes, bool paced) {
    // 20 ms blocks as the recorder sends them; unpaced, 200 ms blocks.
    const std::size_t kBlock = paced ? 640 : 6400;
    double due = NowMs();
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
      CQxMessage audio(4000);
      CQxAudioData block;
      block.SetData(bytes.data() + at, static_cast<unsigned long>(std::min(kBlock, bytes.size() - at)));
      audio.SetFunctionID(QXAUDIO_STREAM_DATA);
      audio << block;
      EXPECT_EQ(sender->Send(audio, kWaitMs), QXCOMM_OK);
      due += 20;
      if (paced) QxPumpUntil([&] { return NowMs() >= due; }, 1000);
    }
    if (!paced) QxPumpUntil([] { return false; }, 0);
  }
  std::size_t m_starts = 0;
  std::string m_exclusive;
};

bool IsMode(const std::string& group) {
  return group == CQxSpellingCommandData::kTitle || group == CQxSleepingCommandData::kTitle;
}

TEST_F(CommandBenchTest, SpokenSample) {
  std::vector<Sampled> sample;
  std::ifstream list((BenchFolder() + CQxString("phrases.tsv")).str());
  for (std::string line; std::getline(list, line);) {
    const std::size_t a = line.find('\t'), b = line.rfind('\t');
    if (a == std::string::npos || a == b) continue;
    sample.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  ASSERT_FALSE(sample.empty()) << "no phrases.tsv: run tools/command-bench.sh";
  std::string output;
  ASSERT_EQ(m_install->Run("qxenginstall.exe", QxEnglishStoreArguments(DataFolder(), "Speaker"), kRunMs, &output), 0)
      << output;
  ASSERT_TRUE(StartBroker());
  m_client = std::make_unique<QxReplyClient>("COMMANDBENCHCLIENT", "command bench");
  ASSERT_EQ(m_client->Register(kRunMs), 1u);
  CQxUser user;
  ASSERT_TRUE(LoadUser("Speaker", &user));
  // The window groups read other programs' menus and trees inside them, through the hook library that
  // Mervalo installs in every program: without it no window group is built.
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  // Regedit's tree gets its group only with explorer support on, read when the manager is made.
  ASSERT_TRUE(MvCommon::SetGrammarSupportForExplorer(1));
  Listening session(user);
  BenchApp& app = session.app;
  CQxSpokenCommandManager& manager = *session.manager;
  app.executed = CQxCursorMovementCommandData::kTitle;
  const auto listening = [&] { session.Again(); };

  // Speaks one sampled phrase: empty when it was heard right, else what was heard; the latency is kept.
  const auto speak = [&](const Sampled& s, std::vector<double>* latency) -> std::string {
    const std::string speech = QxWaveData((BenchFolder() + CQxString(s.wave.c_str())).str());
    if (speech.empty()) return s.wave + " is missing: run tools/command-bench.sh";
    // Notepad takes the cursor commands; it holds text to move in.
    SendMessageA(m_notepad->Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("one two three\r\nfour five six"));
    SetForegroundWindow(m_notepad->Window());
    double took = 0;
    const Heard* h = session.Speak(speech, true, &took);
    if (h == nullptr) return s.group + ": \"" + s.phrase + "\" -> nothing";
    latency->push_back(took);
    if (h->group == s.group && h->words == Lower(s.phrase)) return std::string();
    return s.group + ": \"" + s.phrase + "\" -> " + (h->group.empty() ? "no command" : h->group) + " \"" +
           h->words + "\"";
  };
  const auto is_window = [](const std::string& group) {
    for (const WindowPhrase& w : kWindowPhrases)
      if (group == w.group) return true;
    return false;
  };

  struct Tally {
    int spoken = 0, right = 0;
    std::vector<double> latency;
  };
  std::map<std::string, Tally> tallies;
  std::vector<std::string> order, misses;
  for (const Sampled& s : sample) {
    if (is_window(s.group)) continue;
    session.Exclusive(IsMode(s.group) ? s.group : std::string());
    if (tallies.count(s.group) == 0) order.push_back(s.group);
    Tally& tally = tallies[s.group];
    ++tally.spoken;
    const std::string miss = speak(s, &tally.latency);
    if (miss.empty())
      ++tally.right;
    else
      misses.push_back(miss);
  }
  session.Exclusive(std::string());
  std::printf("| group | phrases | right | rate | end of stream to notice, median / longest (ms) |\n");
  std::printf("|---|---|---|---|---|\n");
  int spoken = 0, right = 0;
  std::vector<double> all;
  for (const std::string& group : order) {
    const Tally& t = tallies[group];
    spoken += t.spoken;
    right += t.right;
    all.insert(all.end(), t.latency.begin(), t.latency.end());
    std::printf("| %s | %d | %d | %.0f%% | %s |\n", group.c_str(), t.spoken, t.right, 100.0 * t.right / t.spoken,
                Summary(t.latency).c_str());
  }
  std::printf("| all | %d | %d | %.0f%% | %s |\n", spoken, right, 100.0 * right / spoken, Summary(all).c_str());
  std::printf("misses:\n");
  for (const std::string& miss : misses) std::printf("  %s\n", miss.c_str());
  std::printf("cursor commands, notice to first key event (ms), median / longest: %s over %zu\n",
              Summary(app.to_first_key).c_str(), app.to_first_key.size());

  // The window groups join through the manager as the focus and the menus move: notepad's menu bar, then
  // its Edit popup beside it, then regedit's tree (with regedit's menu bar in place of notepad's). Each
  // time the fixed groups' phrases of the normal mode are spoken again, then the joined groups' own.
  // Notepad's Edit popup, read as the manager reads the menu bar.
  const auto edit_popup = [&]() -> HMENU {
    std::vector<QxMenuItem> items;
    if (QxReadMenuItems(m_notepad->Window(), GetMenu(m_notepad->Window()), &items))
      for (const QxMenuItem& item : items)
        if (Lower(item.text.str()).find("edit") != std::string::npos) return item.submenu;
    ADD_FAILURE() << "notepad's Edit popup was not found: its row is left out";
    return nullptr;
  };
  std::unique_ptr<QxRegedit> regedit;
  struct Joined {
    const char* label;
    std::function<bool()> join;  // false: the group could not join, the row is left out
    std::vector<std::string> groups;
  };
  const Joined kJoined[] = {
      {"notepad's menu bar",
       [&] {
         manager.OnUserSetFocus(m_notepad->Edit(), 0);
         return true;
       },
       {CQxMenuBarCommandData::kTitle}},
      {"notepad's menu bar and Edit popup",
       [&] {
         const HMENU popup = edit_popup();
         // As the hook reports a menu opened by the user: the loop is entered, then the popup shown.
         manager.OnUserEnterMenu(0, reinterpret_cast<LPARAM>(m_notepad->Window()));
         if (popup != nullptr) manager.OnInitMenuPopup(reinterpret_cast<WPARAM>(popup), 0);
         return popup != nullptr;
       },
       {CQxMenuBarCommandData::kTitle, "Menu-Edit"}},
      {"regedit's tree and menu bar",
       [&] {
         manager.OnExitMenu(0, 0);
         regedit = std::make_unique<QxRegedit>();
         if (regedit->Tree() == nullptr) return false;
         // The tree is read inside regedit: the hook library must have entered it, and regedit be idle.
         if (!QxPumpUntil([&] { return hook.Record("GetTreeViewItem", regedit->Tree()) != nullptr; }) ||
             !QxInstalledPrograms::WaitUntilIdle(regedit->Process(), regedit->Tree(), 10000)) {
           ADD_FAILURE() << "the hook did not enter regedit: its row is left out";
           return false;
         }
         manager.OnUserSetFocus(regedit->Tree(), 0);
         return true;
       },
       {CQxTreeControlCommandData::kTitle}},
  };
  std::printf("\n| groups joined beside the fixed ones | fixed phrases right | window phrases right | end of stream "
              "to notice, median / longest (ms) |\n|---|---|---|---|\n");
  std::vector<std::string> joined_misses;
  for (const Joined& j : kJoined) {
    if (!j.join()) continue;
    listening();
    for (const std::string& group : j.groups) {
      CQxGrammarStringList sentences;
      if (!app.WhatCanISay(sentences, group.c_str(), 0))
        joined_misses.push_back(std::string(j.label) + ": " + group + " is not registered");
    }
    int fixed_spoken = 0, fixed_right = 0, window_spoken = 0, window_right = 0;
    std::vector<double> latency;
    for (const Sampled& s : sample) {
      if (IsMode(s.group)) continue;
      const bool window = is_window(s.group);
      if (window && std::find(j.groups.begin(), j.groups.end(), s.group) == j.groups.end()) continue;
      const std::string miss = speak(s, &latency);
      (window ? window_spoken : fixed_spoken) += 1;
      if (miss.empty())
        (window ? window_right : fixed_right) += 1;
      else
        joined_misses.push_back(std::string(j.label) + ": " + miss);
    }
    for (const std::string& error : app.errors) joined_misses.push_back(std::string(j.label) + ": " + error);
    app.errors.clear();
    std::printf("| %s | %d of %d | %d of %d | %s |\n", j.label, fixed_right, fixed_spoken, window_right,
                window_spoken, Summary(latency).c_str());
  }
  std::printf("misses:\n");
  for (const std::string& miss : joined_misses) std::printf("  %s\n", miss.c_str());
}

// Notepad's popups as its menu bar holds them: the group title each gets ("Menu-" and the item's
// name) and the popup; read inside notepad through the hook library.
std::vector<std::pair<std::string, HMENU>> NotepadPopups(HWND notepad) {
  std::vector<QxMenuItem> items;
  EXPECT_TRUE(QxPumpUntil([&] { return QxReadMenuItems(notepad, GetMenu(notepad), &items); }))
      << "notepad's menu bar cannot be read";
  std::vector<std::pair<std::string, HMENU>> popups;
  for (const QxMenuItem& item : items) {
    if (item.submenu != nullptr)
      popups.emplace_back(QxSubMenuTitle(QxRemoveLastAmpersand(item.text)).str(), item.submenu);
  }
  return popups;
}

// Whether the manager's newest menu group, joined within the bench's wait, is that of menu.
bool JoinedGroupOf(const CQxSpokenCommandManager& manager, HMENU menu) {
  return QxPumpUntil([&] {
    const CQxMenuCommandData* top = manager.GetTopMenuGroup();
    return top != nullptr && top->GetMenu() == menu;
  }, kWaitMs);
}

bool IsMenuGroup(const std::string& group) {
  return group == CQxMenuBarCommandData::kTitle || group.rfind("Menu-", 0) == 0;
}

// Every phrase of the fixed groups and of notepad's menus (its menu bar and each popup, built as the
// manager builds them), written to the bench folder as every.tsv ("group<TAB>phrase<TAB>wave" a line)
// for tools/english-commands.sh to speak in each voice.
TEST(CommandBench, EveryPhrase) {
  std::ofstream out((BenchFolder() + CQxString("every.tsv")).str(), std::ios::binary);
  ASSERT_TRUE(out) << "no folder " << BenchFolder().str();
  int wave = 0;
  const auto write = [&](const std::string& group, const std::vector<std::string>& sentences) {
    EXPECT_FALSE(sentences.empty()) << group;
    for (const std::string& sentence : sentences) {
      char name[32];
      std::snprintf(name, sizeof(name), "phrase-%04d.wav", ++wave);
      out << group << '\t' << sentence << '\t' << name << '\n';
    }
  };
  for (const BenchGroup& group : FixedGroups(QxGetProgramFolder()))
    write(group.data->GetName().str(), Sentences(*group.data));
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  QxNotepad notepad;
  ASSERT_NE(notepad.Edit(), nullptr);
  CQxMenuStack stack(8);
  CQxMenuCommandExecuter executer(&stack);
  const std::vector<std::pair<std::string, HMENU>> popups = NotepadPopups(notepad.Window());
  ASSERT_FALSE(popups.empty());
  const CQxMenuBarCommandData bar(&executer, notepad.Window());
  write(bar.GetName().str(), Sentences(bar));
  for (const auto& [title, popup] : popups) {
    const CQxSubMenuCommandData group(&executer, notepad.Window(), popup, 0, GetMenu(notepad.Window()));
    EXPECT_EQ(group.GetName().str(), title);
    write(group.GetName().str(), Sentences(group));
  }
}

// The table of commands heard: every phrase of every.tsv spoken in each voice of voices.tsv (its first
// line "<user><TAB><sex: 0 male, 1 female>[<TAB><LM weight> <word penalty> <pruning threshold>]", then
// one voice a line, whose WAVEs lie in the bench
// folder's folder of that name), as fast as the channel takes them, to the command recognizer of
// Mervalo's application over the English store as that user. Everything is said in notepad, whose
// menu bar group is joined; a popup's phrases with that popup open (the manager's group of it joined);
// the modes' phrases in their mode. Nothing is carried out. Per voice and part, the phrases heard as
// said (the group, and the words or others that its grammar takes for the same command), as the same
// words of another group (two groups share the phrase), as another command, and not heard (no command,
// or silence), and the processor time (user and kernel) of the command recognizer's process from
// sending each phrase to its notice; the misses go to <voice>.misses in the bench folder.
TEST_F(CommandBenchTest, EveryPhraseSpoken) {
  std::vector<Sampled> every;
  std::ifstream list((BenchFolder() + CQxString("every.tsv")).str());
  for (std::string line; std::getline(list, line);) {
    const std::size_t a = line.find('\t'), b = line.rfind('\t');
    if (a != std::string::npos && a != b)
      every.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  ASSERT_FALSE(every.empty()) << "no every.tsv: run tools/english-commands.sh";
  std::ifstream voices_file((BenchFolder() + CQxString("voices.tsv")).str());
  std::string user_name, sex, search;
  ASSERT_TRUE(std::getline(voices_file, user_name, '\t') && std::getline(voices_file, sex)) << "no voices.tsv";
  // "<sex><TAB><search values>": the user installed with other search values.
  if (const std::size_t tab = sex.find('\t'); tab != std::string::npos) {
    search = sex.substr(tab + 1);
    sex.resize(tab);
  }
  std::vector<std::string> voices;
  for (std::string voice; std::getline(voices_file, voice);)
    if (!voice.empty()) voices.push_back(voice);

  std::string output;
  const std::string arguments =
      QxEnglishStoreArguments(DataFolder(), "Speaker", search.empty() ? kQxEnglishSearchValues : search);
  ASSERT_EQ(m_install->Run("qxenginstall.exe", arguments, kRunMs, &output), 0) << output;
  if (user_name != "Speaker") {
    const std::string arguments = QxQuoteArgument(DataFolder()).str() + " Speaker " + user_name + " " + sex;
    ASSERT_EQ(m_install->Run("qxenguser.exe", arguments, kRunMs, &output), 0) << output;
  }
  ASSERT_TRUE(StartBroker());
  m_client = std::make_unique<QxReplyClient>("COMMANDBENCHCLIENT", "command bench");
  ASSERT_EQ(m_client->Register(kRunMs), 1u);
  CQxUser user;
  ASSERT_TRUE(LoadUser(user_name.c_str(), &user));
  QxInstalledHook hook;
  ASSERT_TRUE(hook.IsInstalled());
  Listening session(user);
  const std::vector<std::pair<std::string, HMENU>> popups = NotepadPopups(m_notepad->Window());
  SetForegroundWindow(m_notepad->Window());
  session.manager->OnUserSetFocus(m_notepad->Edit(), 0);
  ASSERT_TRUE(JoinedGroupOf(*session.manager, GetMenu(m_notepad->Window()))) << "notepad's menu bar group did not join";
  session.Again();
  // The fixed groups' grammars: words that differ in what the grammar leaves open ("page", "pages") may
  // say the same command.
  std::map<std::string, std::unique_ptr<CQxExtendedGrammar>> grammars;
  for (const BenchGroup& group : FixedGroups(QxGetProgramFolder()))
    grammars[group.data->GetName().str()] = GrammarOf(*group.data);
  // The phrase's group heard with its words, or with words its grammar takes for the same command.
  const auto SameCommand = [&](const Sampled& s, const Heard& h) {
    if (h.group != s.group) return false;
    if (h.words == Lower(s.phrase)) return true;
    const auto found = grammars.find(s.group);
    if (found == grammars.end() || found->second == nullptr) return false;
    const std::string said = CommandOf(*found->second, s.phrase);
    return !said.empty() && said == CommandOf(*found->second, h.spelled);
  };
  std::string open_popup;
  // The groups of the phrase joined: its mode exclusive, its popup open.
  const auto join = [&](const std::string& group) {
    const std::string popup = group.rfind("Menu-", 0) == 0 ? group : std::string();
    if (popup != open_popup) {
      if (!open_popup.empty()) session.manager->OnExitMenu(0, 0);
      const auto found = std::find_if(popups.begin(), popups.end(), [&](const auto& p) { return p.first == popup; });
      if (found != popups.end()) {
        session.manager->OnUserEnterMenu(0, reinterpret_cast<LPARAM>(m_notepad->Window()));
        session.manager->OnInitMenuPopup(reinterpret_cast<WPARAM>(found->second), 0);
        // Notepad may answer the popup's read late (a loaded machine): its phrases wait for its group.
        EXPECT_TRUE(JoinedGroupOf(*session.manager, found->second)) << popup << "'s group did not join";
      }
      open_popup = popup;
      session.Again();
    }
    session.Exclusive(IsMode(group) ? group : std::string());
  };

  // One program hosts the recognizers and the store; the broker records it under the server it was
  // started for.
  HANDLE recognizer = nullptr;
  for (const char* server : {kQxCommandRecognizerName, kQxDictationRecognizerName, kQxPersistentDataServerName})
    if (recognizer == nullptr) recognizer = QxInstalledPrograms::ServerProcess(server);
  ASSERT_NE(recognizer, nullptr) << "no process of the command recognizer";
  std::printf("| voice | user | phrases of | phrases | as said | its words, another group's command | "
              "as another command | not heard | recognizer processor s |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const std::string& voice : voices) {
    std::ofstream misses((BenchFolder() + CQxString((voice + ".misses").c_str())).str(), std::ios::binary);
    struct Count {
      int phrases = 0, said = 0, same_words = 0, other = 0, none = 0;
      double processor_s = 0;
    } counts[2];
    for (const Sampled& s : every) {
      const std::string speech = QxWaveData((BenchFolder() + CQxString((voice + "\\" + s.wave).c_str())).str());
      ASSERT_FALSE(speech.empty()) << voice << "\\" << s.wave << " is missing";
      join(s.group);
      double took = 0;
      const double processor_before = QxProcessorSeconds(recognizer);
      const Heard* h = session.Speak(speech, false, &took);
      Count& count = counts[IsMenuGroup(s.group) ? 1 : 0];
      count.processor_s += QxProcessorSeconds(recognizer) - processor_before;
      ++count.phrases;
      if (h != nullptr && SameCommand(s, *h)) {
        ++count.said;
        continue;
      }
      if (h != nullptr && !h->group.empty())
        ++(h->words == Lower(s.phrase) ? count.same_words : count.other);
      else
        ++count.none;
      misses << s.group << ": \"" << s.phrase << "\" -> "
             << (h == nullptr ? "nothing" : (h->group.empty() ? "no command" : h->group) + " \"" + h->words + "\"")
             << "\n";
    }
    join(std::string());
    const char* kParts[] = {"fixed groups", "notepad's menus"};
    for (int part = 0; part < 2; ++part)
      std::printf("| %s | %s | %s | %d | %d | %d | %d | %d | %.1f |\n", voice.c_str(), user_name.c_str(),
                  kParts[part], counts[part].phrases, counts[part].said, counts[part].same_words, counts[part].other,
                  counts[part].none, counts[part].processor_s);
    std::fflush(stdout);
  }
  CloseHandle(recognizer);
  for (const std::string& error : session.app.errors) ADD_FAILURE() << error;
}

// The longest sequences sent for real into notepad: previous document (Ctrl+Shift+Tab with its
// waits) and a character typed with Shift, Ctrl and Alt.
TEST(CommandBench, LongestKeySequences) {
  QxNotepad notepad;
  ASSERT_NE(notepad.Edit(), nullptr);
  SetForegroundWindow(notepad.Window());
  QxPumpUntil([&] { return GetForegroundWindow() == notepad.Window(); });
  QxKeyStrokes previous_document, three_modifiers;
  const QxKeyScan layout = [](char c) { return VkKeyScanA(c); };
  ASSERT_TRUE(QxAddSystemCommandKeys(kQxPreviousDocument, layout, &previous_document));
  // A layout that types 'a' with all three modifiers, as AltGr layouts do for some characters.
  ASSERT_TRUE(QxAddSpelledKey(kQxCharacterByCode, "97", 0, [](char c) { return static_cast<SHORT>(0x700 | 'A'); },
                              &three_modifiers));
  std::printf("| sequence | key events | waits (ms) | wall time, median / longest of 5 (ms) |\n|---|---|---|---|\n");
  const std::pair<const char*, const QxKeyStrokes*> kSequences[] = {
      {"system command 11", &previous_document}, {"character with Shift, Ctrl and Alt", &three_modifiers}};
  for (const auto& [name, keys] : kSequences) {
    int events = 0, waits = 0;
    for (const QxKeyEvent& e : keys->Events()) {
      if (e.kind == QxKeyEvent::kPause)
        waits += e.code;
      else
        ++events;
    }
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
      const double start = NowMs();
      keys->Send();
      times.push_back(NowMs() - start);
    }
    std::printf("| %s | %d | %d | %s |\n", name, events, waits, Summary(times).c_str());
  }
}

}  // namespace
