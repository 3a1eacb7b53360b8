// Fixture of the tests that dictate into notepad through the real programs: an installation of the
// broker, Auralith, Sonavel and qxtype over a store (the caller fills it), notepad in the foreground,
// and qxtype run into it, from a sound file to its end or from the microphone until its standard
// input closes. Runs beside a sound server (tools/sound-server.sh), whose microphone Sonavel records.
#ifndef TOOLS_DICTATE_TESTS_TYPING_FIXTURE_H
#define TOOLS_DICTATE_TESTS_TYPING_FIXTURE_H

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "clients/clientel.h"
#include "platform/focustap/testing/notepad_program.h"
#include "protocols/player_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"
#include "recognition/store/persistent_data_server.h"
#include "recognition/store/testing/store_installation_fixture.h"

class QxTypingTest : public QxStoreInstallationTest {
 protected:
  static constexpr unsigned long kRunMs = 240000;

  explicit QxTypingTest(const char* label, std::vector<std::string> more_programs = {})
      : QxStoreInstallationTest(label, Programs(std::move(more_programs))) {}

  // Records the servers, points the audio server's sound files at the installation and starts
  // notepad in the foreground; the caller fills the store, then starts the broker.
  void SetUp() override {
    QxStoreInstallationTest::SetUp();
    for (const char* name : {kQxDictationRecognizerName, kQxCommandRecognizerName, kQxPersistentDataServerName})
      ASSERT_TRUE(m_install->RecordServer(name, "Auralith.exe"));
    for (const char* name : {kQxRecorderServerName, kQxPlayerServerName}) ASSERT_TRUE(m_install->RecordServer(name, "Sonavel.exe"));
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), audio;
    ASSERT_TRUE(root.OpenSubKey("AudioServer", audio, 1));
    audio.SetValue("SoundFileFolder", m_folder);
    m_notepad = std::make_unique<QxNotepad>();
    ASSERT_NE(m_notepad->Edit(), nullptr) << "notepad did not start";
    SetForegroundWindow(m_notepad->Window());
    ASSERT_TRUE(QxPumpUntil([&] { return GetForegroundWindow() == m_notepad->Window(); }))
        << "notepad did not come to the foreground";
  }
  void TearDown() override {
    if (m_typing.hProcess != nullptr) {
      CloseInput();
      if (WaitForSingleObject(m_typing.hProcess, kRunMs) != WAIT_OBJECT_0) TerminateProcess(m_typing.hProcess, 1);
      CloseHandle(m_typing.hProcess);
    }
    m_notepad.reset();
    QxStoreInstallationTest::TearDown();
  }

  // Starts qxtype with arguments, its standard input a pipe (CloseInput) and its output in a file.
  bool StartTyping(const std::string& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr;
    if (!CreatePipe(&read, &m_input, &inherit, 0)) return false;
    SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
    HANDLE out = CreateFileA(m_install->Path("qxtype.out").GetText(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = read;
    startup.hStdOutput = out;
    startup.hStdError = out;
    std::string line = QxQuoteArgument(m_install->Path("qxtype.exe")).str() + " " + arguments;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        m_folder.GetText(), &startup, &process);
    CloseHandle(read);
    CloseHandle(out);
    if (!started) return false;
    CloseHandle(process.hThread);
    m_typing = process;
    return true;
  }
  // Ends a live dictation of qxtype.
  void CloseInput() {
    if (m_input != nullptr) CloseHandle(m_input);
    m_input = nullptr;
  }
  // qxtype's exit code (-1 when it did not end within kRunMs) and its output.
  long TypingResult(std::string* output) {
    const long code = QxInstalledPrograms::ExitCode(m_typing.hProcess, kRunMs);
    std::ifstream in(m_install->Path("qxtype.out").GetText(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    *output = text.str();
    return code;
  }

  // Loads the store's user name through the running broker into *user: false when it cannot be.
  static bool LoadUser(const char* name, CQxUser* user) {
    CQxApplication users("QXTYPINGTESTUSERS", 0, QxReplyClient::kWaitMs);
    if (!users.RegisterWithBroker()) return false;
    const bool loaded = CQxDataStorage("DataStorage", &users).LoadUser(name, user) == 1;
    users.DisconnectServer(kQxPersistentDataServerName);
    users.Unregister();
    return loaded;
  }

  // Notepad's text as its Edit control gives it to another program.
  std::string NotepadText() const {
    const LRESULT length = SendMessageA(m_notepad->Edit(), WM_GETTEXTLENGTH, 0, 0);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        SendMessageA(m_notepad->Edit(), WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
  }

  std::unique_ptr<QxNotepad> m_notepad;
  PROCESS_INFORMATION m_typing{};
  HANDLE m_input = nullptr;

 private:
  static std::vector<std::string> Programs(std::vector<std::string> more) {
    more.insert(more.end(), {"Mediast.exe", "Auralith.exe", "Sonavel.exe", "qxtype.exe"});
    return more;
  }
};

#endif  // TOOLS_DICTATE_TESTS_TYPING_FIXTURE_H
