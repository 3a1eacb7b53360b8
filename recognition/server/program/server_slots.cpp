#include "recognition/server/program/server_slots.h"

#include "recognition/language/phonetic_transcription_server.h"

namespace {

// A slot's server with the manager it serves; the server is destroyed first.
template <class Manager, class Server>
class CQxSlotServer : public CQxHostedServer {
 public:
  explicit CQxSlotServer(const CQxServerSlotContext& context)
      : m_manager(context.store), m_server(context.life_cycle, context.index, context.window, &m_manager) {}

  unsigned long Register() override { return m_server.Register(); }
  unsigned long Unregister() override { return m_server.Unregister(); }
  unsigned long TakeNextBrokerMessage() override { return m_server.TakeNextBrokerMessage(); }

 private:
  Manager m_manager;
  CQxAppServer<Server> m_server;
};

template <class Manager, class Server>
std::unique_ptr<CQxHostedServer> QxCreateSlotServer(const CQxServerSlotContext& context) {
  return std::make_unique<CQxSlotServer<Manager, Server>>(context);
}

}  // namespace

const CQxServerSlot kQxServerSlots[6] = {
    {QXHOSTED_PHONETIC_TRANSCRIPTION,
     QxCreateSlotServer<CQxPhoneticTranscriptionServerManager, CQxPhoneticTranscriptionServerImpl>},
    {QXHOSTED_SHORT_TERM_ADAPTATION, nullptr},
    {QXHOSTED_LONG_TERM_ADAPTATION, nullptr},
    {QXHOSTED_PERFORMANCE_ANALYSER, nullptr},
    {QXHOSTED_ALTERNATIVES, nullptr},
    {QXHOSTED_ACOUSTIC_ADAPTATION, nullptr},
};
