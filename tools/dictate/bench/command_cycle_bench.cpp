// How long a grammar change takes while the command recognizer listens, through the real programs: the
// broker starts Auralith over a store with the tone task (tone_task.h); the recognizer-application
// library listens for commands, and each grammar added stops the recognizer, sends the grammar and
// starts it again. Prints the median and the slowest cycle in ms. Before that, while it does not
// listen, the registration of phrase lists: notepad's menu bar (its texts from notepad's own menu
// resource) and 500 phrases, each from AddPhraseList to the recognizer's answer to a request sent
// after it (WhatCanISay (..., 1)). With "english" the store is the build tree's English data installed by
// qxenginstall (its words: the menu's); else the tone task's (its words: "low" and "high", which do not
// name the menu's items). Run it alone (the system's names).
//   qxcommandcyclebench [<repetitions> [english]]   (default 20)
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "clients/clientel.h"
#include "clients/dictalink.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/recognizers/testing/tone_task.h"
#include "recognition/store/persistent_data_root.h"
#include "recognition/store/persistent_data_server.h"
#include "testing/installed_programs.h"
#include "testing/message_pump.h"
#include "tools/dictate/bench/bench_clock.h"
#include "tools/dictate/testing/english_store.h"

namespace {

class Nothing : public CQxCommandExecuter {
 public:
  unsigned long Execute(CQxCommandResult&) override { return 1; }
  CQxCommandExecuter* Clone() const override { return new Nothing(*this); }
};

// Counts the times command listening began.
class Starts : public CQxCommunicator {
 public:
  void OnStateSet(unsigned long, unsigned long state) override { count += state == QXRA_COMMAND_LISTENING; }
  int count = 0;
};

bool PumpUntil(const std::function<bool()>& done, unsigned long wait_ms = 30000) {
  return QxPumpUntil(done, wait_ms, 1);
}

int Fail(const char* text) {
  std::fprintf(stderr, "qxcommandcyclebench: %s\n", text);
  return 1;
}

CQxPhrase PhraseOf(const std::string& text) {
  CQxPhrase phrase;
  std::string word;
  for (const char c : text + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      phrase.GetStringList().Append(CQxString(word.c_str()));
      word.clear();
    }
  }
  return phrase;
}

// The spoken form of a menu item's text: "Save &As...\tCtrl+S" is "Save As".
std::string Spoken(const char* text) {
  std::string spoken;
  for (const char* c = text; *c && *c != '\t'; ++c)
    if (std::isalpha(static_cast<unsigned char>(*c)) || *c == ' ') spoken += *c;
  return spoken;
}

// Notepad's menu as its own resource holds it: the menu bar's items as phrases, and the words of every
// item of its menus.
struct NotepadMenu {
  CQxPhraseList bar;
  std::vector<std::string> words;
};
void AddWords(HMENU menu, std::vector<std::string>* words) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    GetMenuStringA(menu, i, text, sizeof(text), MF_BYPOSITION);
    const CQxPhrase phrase = PhraseOf(Spoken(text));
    for (unsigned long w = 0; w < phrase.GetStringList().Length(); ++w) {
      const std::string word = phrase.GetStringList()[static_cast<long>(w)].str();
      if (std::find(words->begin(), words->end(), word) == words->end()) words->push_back(word);
    }
    if (const HMENU submenu = GetSubMenu(menu, i)) AddWords(submenu, words);
  }
}
NotepadMenu ReadNotepadMenu() {
  NotepadMenu read;
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  const HMODULE notepad = LoadLibraryExA((std::string(system) + "\\notepad.exe").c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE);
  if (notepad == nullptr) return read;
  LPSTR first = nullptr;
  EnumResourceNamesA(notepad, RT_MENU, [](HMODULE, LPCSTR, LPSTR name, LONG_PTR found) -> BOOL {
    *reinterpret_cast<LPSTR*>(found) = name;
    return FALSE;
  }, reinterpret_cast<LONG_PTR>(&first));
  if (const HMENU menu = first ? LoadMenuA(notepad, first) : nullptr) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[256] = {};
      GetMenuStringA(menu, i, text, sizeof(text), MF_BYPOSITION);
      read.bar.Append(PhraseOf(Spoken(text)));
    }
    AddWords(menu, &read.words);
    DestroyMenu(menu);
  }
  FreeLibrary(notepad);
  return read;
}

// count distinct phrases of words: numbers 2 .. count + 1 written in base words.size() with the words
// as digits.
CQxPhraseList PhrasesOf(const std::vector<std::string>& words, unsigned long count) {
  CQxPhraseList phrases;
  for (unsigned long n = 2; n < count + 2; ++n) {
    std::string text;
    for (unsigned long rest = n; rest > 0; rest /= words.size()) text += words[rest % words.size()] + " ";
    phrases.Append(PhraseOf(text));
  }
  return phrases;
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::atoi(argv[1]) : 20;
  const bool english = argc > 2 && std::string(argv[2]) == "english";
  std::vector<std::string> programs = {"Mediast.exe", "Auralith.exe"};
  if (english) programs.push_back("qxenginstall.exe");
  QxInstalledPrograms install("cyclebench", programs);
  if (!install.IsReady()) return Fail(install.Error().c_str());
  const CQxString data = install.Path("data\\");
  CQxFileSystemDirectory(data).CreateOnDisk();
  {
    CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE), store;
    root.OpenSubKey(kQxPersistentDataServerKey, store, 1);
    store.SetValue(kQxDataRootValue, data);
    if (!english) {
      CQxPersistentDataManager manager{CQxFileName(data), CQxFileName(data)};
      if (!QxToneTask::Store(manager) || !manager.CreateUser(QxToneTask::Dictation().GetUser()))
        return Fail("the store refused the tone task");
    }
  }
  std::string output;
  if (english && install.Run("qxenginstall.exe", QxEnglishStoreArguments(data, "Speaker"), 600000, &output) != 0)
    return Fail(("the English data was not installed: " + output).c_str());
  for (const char* name : {kQxDictationRecognizerName, kQxCommandRecognizerName, kQxPersistentDataServerName})
    install.RecordServer(name, "Auralith.exe");
  if (!install.StartBroker()) return Fail("no broker");
  const CQxString grammar = install.Path("tones.bnf");
  std::ofstream(grammar.GetText(), std::ios::binary)
      << (english ? "<root> = \"select\" \"all\" [#A=1] | \"copy\" [#A=2].\n"
                  : "<root> = \"low\" \"high\" [#A=1] | \"high\" [#A=2].\n");
  const NotepadMenu menu = ReadNotepadMenu();

  std::vector<double> times;
  {
    CQxRecognizerApp app("QXCOMMANDCYCLEBENCH");
    Starts starts;
    app.AddCommunicator(&starts);
    app.Activate(1, 1, 1, 1, 0, nullptr);
    app.Recover(0);  // no recorder
    // Asked while the application is registered: the broker ends when its last client leaves.
    CQxUser user = QxToneTask::Dictation().GetUser();
    CQxString language = QxToneTask::kLanguage;
    if (english) {
      CQxApplication users("QXCOMMANDCYCLEUSERS", 0, 20000);
      if (!users.RegisterWithBroker() || !CQxDataStorage("DataStorage", &users).LoadUser("Speaker", &user))
        return Fail("the store's server did not give the user");
      users.DisconnectServer(kQxPersistentDataServerName);
      users.Unregister();
      language = user.GetDefaultContextSelection().GetLanguageName();
    }
    Nothing executer;
    app.SetCommandDictation(user, language);
    // The English command lexicon takes minutes to prepare on a loaded machine.
    if (!PumpUntil([&] { return app.GetState() == QXRA_NO_DOCUMENT || app.GetState() == QXRA_ERROR; }, 900000) ||
        app.GetState() == QXRA_ERROR)
      return Fail(("the user was not prepared: " + app.GetErrorMessage().str()).c_str());
    std::printf("| phrase list registered | phrases | median ms | slowest ms |\n|---|---|---|---|\n");
    const struct {
      const char* name;
      CQxPhraseList phrases;
    } kLists[] = {{"notepad's menu bar", menu.bar},
                  {english ? "notepad's menu words" : "the tone task's words",
                   PhrasesOf(english ? menu.words : std::vector<std::string>{"low", "high"}, 500)}};
    for (const auto& list : kLists) {
      std::vector<double> registrations;
      for (int r = 0; r < std::max(1, repetitions / 4); ++r) {
        const double from = QxNowMs();
        CQxGrammarStringList sentences;
        if (!app.AddPhraseList(list.phrases, "registered", &executer) ||
            !app.WhatCanISay(sentences, "registered", 1)) {
          std::printf("| %s | %lu | refused | |\n", list.name, list.phrases.Length());
          registrations.clear();
          break;
        }
        registrations.push_back(QxNowMs() - from);
        app.RemovePhraseList("registered");
      }
      app.RemovePhraseList("registered");
      if (registrations.empty()) continue;
      std::sort(registrations.begin(), registrations.end());
      std::printf("| %s | %lu | %.1f | %.1f |\n", list.name, list.phrases.Length(),
                  registrations[registrations.size() / 2], registrations.back());
    }
    app.AddGrammar(grammar, "group0", &executer);
    app.SetAlwaysInCommandMode(1, 0);
    if (!PumpUntil([&] { return starts.count == 1; })) return Fail("command listening did not start");
    for (int r = 1; r <= repetitions; ++r) {
      LARGE_INTEGER from, to, frequency;
      QueryPerformanceCounter(&from);
      if (!app.AddGrammar(grammar, CQxString(("group" + std::to_string(r)).c_str()), &executer))
        return Fail("a grammar was refused");
      if (!PumpUntil([&] { return starts.count == r + 1; })) return Fail("listening did not start again");
      QueryPerformanceCounter(&to);
      QueryPerformanceFrequency(&frequency);
      times.push_back(1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart));
    }
    app.Stop(1);
    PumpUntil([&] { return false; }, 500);
  }
  std::sort(times.begin(), times.end());
  std::printf("\nstop, add grammar, start: median %.1f ms, slowest %.1f ms over %zu cycles\n", times[times.size() / 2],
              times.back(), times.size());
  install.EndPrograms(20000, false);
  return 0;
}
