// The front-end's recognizer application over the scripted recognizers, with what the command recognizer
// was asked read back by group name, and the test add-in copied into the scratch folder under any name.
#ifndef FRONTEND_COMMANDS_TESTING_COMMAND_MANAGER_FIXTURE_H
#define FRONTEND_COMMANDS_TESTING_COMMAND_MANAGER_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/app/testing/mv_recognizer_app_fixture.h"
#include "frontend/commands/grammar_interface.h"
#include "frontend/commands/spoken_command_manager.h"
#include "protocols/recognizer_protocol.h"

namespace qx_scripted {

class CommandManagerFixture : public MvRecognizerAppFixture {
 protected:
  // The group names of the command recognizer's requests of id, in order.
  std::vector<std::string> Groups(unsigned long id) { return command.GroupNames(id); }
  bool PumpUntilCount(unsigned long id, size_t count) {
    return PumpUntil([&] { return command.Bodies(id).size() >= count; });
  }
  static bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  static CQxSpokenCommandManager::Options InFolder(const CQxString& folder) {
    CQxSpokenCommandManager::Options options;
    options.folder = folder;
    return options;
  }

  // Copies the test add-in to folder\name and keeps that copy loaded (its event list outlives the
  // front-end's unloading); the path, or empty on failure.
  CQxString InstallAddIn(const CQxString& folder, const std::string& name) {
    const CQxString path = folder + CQxString(name);
    if (!CopyFileA((QxGetProgramFolder() + CQxString("qxtestaddin.dll")).GetText(), path.GetText(), FALSE))
      return CQxString();
    HMODULE module = LoadLibraryA(path.GetText());
    if (module == nullptr) return CQxString();
    m_add_ins.push_back(module);
    return path;
  }
  // The event list and outlet of the add-in loaded from path.
  static std::vector<std::string>& Events(const CQxString& path) {
    using Get = std::vector<std::string>* (*)();
    return *reinterpret_cast<Get>(GetProcAddress(GetModuleHandleA(path.GetText()), "testAddInEvents"))();
  }
  static CQxGrammarInterface* Outlet(const CQxString& path) {
    using Get = CQxGrammarInterface* (*)();
    return reinterpret_cast<Get>(GetProcAddress(GetModuleHandleA(path.GetText()), "testAddInOutlet"))();
  }
  // A grammar of one command in folder.
  CQxString MailGrammar() {
    const CQxString path = m_scratch.Path("mail.bnf");
    WriteFile(path, "<mail> = \"check\" \"mail\" [#A=1].\n");
    return path;
  }

  void TearDown() override {
    MvRecognizerAppFixture::TearDown();
    for (HMODULE module : m_add_ins) FreeLibrary(module);
  }

 private:
  std::vector<HMODULE> m_add_ins;
};

}  // namespace qx_scripted

#endif  // FRONTEND_COMMANDS_TESTING_COMMAND_MANAGER_FIXTURE_H
