// Shared fixture of the engine tests: the two servers with what they send recorded instead of going
// to a broker, a manager seam that records what the engine hands it, and a private registry root.
#ifndef RECOGNITION_ENGINE_TESTS_ENGINE_FIXTURE_H
#define RECOGNITION_ENGINE_TESTS_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/basalk/testing/kernel_fixture.h"
#include "protocols/audio_stream_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "recognition/engine/recognizer_engine.h"
#include "recognition/engine/recognizer_servers.h"

// One message a server sent: id, body, and the address when it did not go to the focus holder.
struct SentMessage {
  unsigned long id;
  std::string body;
  bool to_focus;
  CQxTelvanAddress address;
};

// What a server sent, in order; shared by both servers so the order across them shows.
struct Outbox {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<SentMessage> sent;
  unsigned long focus_grants = 0;

  void Add(const CQxMessage& m, const CQxTelvanAddress* address) {
    std::lock_guard<std::mutex> lock(mutex);
    sent.push_back({m.GetFunctionID(), m.Body(), address == nullptr, address ? *address : CQxTelvanAddress()});
    changed.notify_all();
  }
  std::vector<unsigned long> Ids() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<unsigned long> ids;
    for (const SentMessage& s : sent) ids.push_back(s.id);
    return ids;
  }
  // Ids of the notices with this id and their u32 body, in order.
  std::vector<unsigned long> Values(unsigned long id) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<unsigned long> values;
    for (const SentMessage& s : sent) {
      if (s.id != id) continue;
      CQxMessage m;
      m.SetBody(s.body);
      unsigned long value = 0xdeadbeef;
      m >> value;
      values.push_back(value);
    }
    return values;
  }
  std::size_t Count(unsigned long id) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::count_if(sent.begin(), sent.end(), [&](const SentMessage& s) { return s.id == id; });
  }
  bool WaitForId(unsigned long id, std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, wait, [&] {
      for (const SentMessage& s : sent)
        if (s.id == id) return true;
      return false;
    });
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    sent.clear();
  }
};

class RecordingDictationServer : public CQxDictationRcgImpl {
 public:
  explicit RecordingDictationServer(Outbox* outbox) : m_outbox(outbox) {}
  void GrantFocusChange() override { ++m_outbox->focus_grants; }

 protected:
  void Post(const CQxMessage& message, const CQxTelvanAddress* address) override { m_outbox->Add(message, address); }
  Outbox* m_outbox;
};

class RecordingCommandServer : public CQxCommandRcgImpl {
 public:
  explicit RecordingCommandServer(Outbox* outbox) : m_outbox(outbox) {}
  void GrantFocusChange() override { ++m_outbox->focus_grants; }

 protected:
  void Post(const CQxMessage& message, const CQxTelvanAddress* address) override { m_outbox->Add(message, address); }
  Outbox* m_outbox;
};

// A manager seam that records: requests while idle, queue entries while running (kind and function
// id), idle marks and focus-pending marks. Its running state and starter are set by the test.
class RecordingManager : public CQxEngineManagerSeam {
 public:
  struct Entry {
    unsigned long kind;
    unsigned long id;
    std::string body;
  };
  bool IsRunning() const override { return m_running; }
  void SetIdle(unsigned long idle) override { m_idle_marks += idle; }
  void Shutdown() override { ++m_shutdowns; }
  void OnMessage(CQxMessage& message) override { m_idle_requests.push_back(message.GetFunctionID()); }
  unsigned long OnFifoEntry(unsigned long kind, CQxMessage* message) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.push_back({kind, message ? message->GetFunctionID() : 0xffffffff, message ? message->Body() : ""});
    m_changed.notify_all();
    return 1;
  }
  void SetFocusPending(unsigned long pending) override { m_focus_pending = pending; }
  CQxTelvanAddress GetStarterAddress() const override { return m_starter; }

  bool WaitForEntries(std::size_t count, std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, wait, [&] { return m_entries.size() >= count; });
  }
  std::vector<Entry> Entries() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
  }

  std::atomic<bool> m_running{false};
  std::atomic<unsigned long> m_idle_marks{0};
  unsigned long m_shutdowns = 0, m_focus_pending = 0;
  std::vector<unsigned long> m_idle_requests;
  CQxTelvanAddress m_starter{"STARTER", kQxDictationRecognizerName, "doc"};

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Entry> m_entries;
};

// The servers and the engine with both managers installed; the thread runs only after StartThread.
class EngineTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    MakeEngine();
  }
  void TearDown() override {
    m_command.reset();
    m_dictation.reset();
    KernelTest::TearDown();
  }
  void MakeEngine(bool with_managers = true) {
    m_command.reset();
    m_dictation = std::make_unique<RecordingDictationServer>(&m_outbox);
    m_command = std::make_unique<RecordingCommandServer>(&m_outbox);
    m_command->SetDictationImpl(m_dictation.get());
    Engine().Bind(m_dictation->Replies(), m_command->Replies(), nullptr, nullptr);
    dictation_manager = with_managers ? new RecordingManager : nullptr;
    command_manager = with_managers ? new RecordingManager : nullptr;
    Engine().InstallManagers(std::unique_ptr<CQxEngineManagerSeam>(dictation_manager),
                             std::unique_ptr<CQxEngineManagerSeam>(command_manager));
  }
  void StartThread() { m_dictation->Init(m_command.get(), nullptr, nullptr); }
  CQxRecognizerEngine& Engine() { return *m_dictation->GetEngine(); }

  // A request as the starter (or another client) sends it.
  static CQxMessage Request(unsigned long id, const char* application = "STARTER") {
    CQxMessage m;
    m.SetFunctionID(id);
    m.Sender().SetApplicationID(application);
    m << id * 100;  // a body to tell copies apart
    return m;
  }
  static CQxMessage* Audio(unsigned long id, unsigned long sequence) {
    auto* m = new CQxMessage(64);
    m->SetFunctionID(id);
    *m << sequence;
    return m;
  }
  // Takes every queued entry (thread not running) as (kind, function id).
  std::vector<std::pair<unsigned long, unsigned long>> Drain() {
    std::vector<std::pair<unsigned long, unsigned long>> got;
    unsigned long kind = 99;
    CQxMessage* message = nullptr;
    while (Engine().GetNextFifoEntry(&kind, &message)) {
      got.emplace_back(kind, message->GetFunctionID());
      delete message;
    }
    return got;
  }

  Outbox m_outbox;
  std::unique_ptr<RecordingDictationServer> m_dictation;
  std::unique_ptr<RecordingCommandServer> m_command;
  RecordingManager* dictation_manager = nullptr;
  RecordingManager* command_manager = nullptr;
};

#endif  // RECOGNITION_ENGINE_TESTS_ENGINE_FIXTURE_H
