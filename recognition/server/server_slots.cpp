#include "recognition/server/server_slots.h"

#include "recognition/acoustic-server/ac_ad_server.h"
#include "recognition/language/alternatives_server.h"
#include "recognition/language/long_term_adaptation_server.h"
#include "recognition/language/performance_analyser_server.h"
#include "recognition/language/phonetic_transcription_server.h"
#include "recognition/language/short_term_adaptation_server.h"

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


// An adaptation server with its managers, which transcribe new words through a transcription
// manager of their own; the server is destroyed first, then the managers, then the transcription.
class CQxAdaptationSlotBase : public CQxHostedServer {
 protected:
  explicit CQxAdaptationSlotBase(CQxPersistentDataManager* store) : m_transcription(store) {}
  CQxPhoneticTranscriptionServerManager m_transcription;
};

class CQxShortTermAdaptationSlot : public CQxAdaptationSlotBase {
 public:
  explicit CQxShortTermAdaptationSlot(const CQxServerSlotContext& context)
      : CQxAdaptationSlotBase(context.store),
        m_short_term(context.store, &m_transcription),
        m_context(context.store, &m_transcription),
        m_server(context.life_cycle, context.index, context.window, &m_short_term) {
    m_short_term.SetReplySender(m_server.ReplySender());
    m_server.SetCtxAdaptationManager(&m_context);
  }
  // A worker thread answers through the server: it ends before the server goes.
  ~CQxShortTermAdaptationSlot() override {
    m_short_term.AbortThread();
    m_context.AbortThread();
  }

  unsigned long Register() override { return m_server.Register(); }
  unsigned long Unregister() override { return m_server.Unregister(); }
  unsigned long TakeNextBrokerMessage() override { return m_server.TakeNextBrokerMessage(); }

 private:
  CQxShortTermAdaptationManager m_short_term;
  CQxCtxAdaptationManager m_context;
  CQxAppServer<CQxShortTermAdaptationImpl> m_server;
};

class CQxLongTermAdaptationSlot : public CQxAdaptationSlotBase {
 public:
  explicit CQxLongTermAdaptationSlot(const CQxServerSlotContext& context)
      : CQxAdaptationSlotBase(context.store),
        m_long_term(context.store, &m_transcription),
        m_server(context.life_cycle, context.index, context.window, &m_long_term) {
    m_long_term.SetReplySender(m_server.ReplySender());
  }
  // A worker thread answers through the server: it ends before the server goes.
  ~CQxLongTermAdaptationSlot() override { m_long_term.AbortThread(); }

  unsigned long Register() override { return m_server.Register(); }
  unsigned long Unregister() override { return m_server.Unregister(); }
  unsigned long TakeNextBrokerMessage() override { return m_server.TakeNextBrokerMessage(); }

 private:
  CQxLongTermAdaptationManager m_long_term;
  CQxAppServer<CQxLongTermAdaptationImpl> m_server;
};

// The managers are bases before the servers: made first, deleted last.
struct CQxAlternativesManagerHolder {
  CQxAlternativesServerManager manager;
};
class CQxHostedAlternativesServer : private CQxAlternativesManagerHolder,
                                    public CQxAppServer<CQxAlternativesServerImpl> {
 public:
  explicit CQxHostedAlternativesServer(const CQxServerSlotContext& c)
      : CQxAlternativesManagerHolder{CQxAlternativesServerManager(c.store)},
        CQxAppServer<CQxAlternativesServerImpl>(c.life_cycle, c.index, &manager, c.window) {}
};

struct CQxAnalyserManagerHolder {
  CQxPerformanceAnalyserManager manager;
};
class CQxHostedPerformanceAnalyserServer : private CQxAnalyserManagerHolder,
                                           public CQxAppServer<CQxPerformanceAnalyserServerImpl> {
 public:
  explicit CQxHostedPerformanceAnalyserServer(const CQxServerSlotContext& c)
      : CQxAnalyserManagerHolder{CQxPerformanceAnalyserManager(c.store)},
        CQxAppServer<CQxPerformanceAnalyserServerImpl>(c.life_cycle, c.index, c.window, &manager) {
    manager.SetReplySender(ReplySender());
  }
  ~CQxHostedPerformanceAnalyserServer() override { manager.Shutdown(); }
};

// The acoustic adaptation server owns its manager; its registrations read best paths through an
// alternatives manager of its own. No recognizer excluder: trainings and recognition run side by side.
class CQxHostedAcousticAdaptationServer : private CQxAlternativesManagerHolder,
                                          public CQxAppServer<CQxAcAdImpl> {
 public:
  explicit CQxHostedAcousticAdaptationServer(const CQxServerSlotContext& c)
      : CQxAlternativesManagerHolder{CQxAlternativesServerManager(c.store)},
        CQxAppServer<CQxAcAdImpl>(c.life_cycle, c.index, c.window, c.store, c.acoustic_data_root, &manager,
                                  nullptr) {}
};

// The factory of a slot.
template <class Hosted>
std::unique_ptr<CQxHostedServer> QxCreateHostedServer(const CQxServerSlotContext& context) {
  return std::make_unique<Hosted>(context);
}

}  // namespace

const CQxServerSlot kQxServerSlots[6] = {
    {QXHOSTED_PHONETIC_TRANSCRIPTION,
     QxCreateHostedServer<CQxSlotServer<CQxPhoneticTranscriptionServerManager, CQxPhoneticTranscriptionServerImpl>>},
    {QXHOSTED_SHORT_TERM_ADAPTATION, QxCreateHostedServer<CQxShortTermAdaptationSlot>},
    {QXHOSTED_LONG_TERM_ADAPTATION, QxCreateHostedServer<CQxLongTermAdaptationSlot>},
    {QXHOSTED_PERFORMANCE_ANALYSER, QxCreateHostedServer<CQxHostedPerformanceAnalyserServer>},
    {QXHOSTED_ALTERNATIVES, QxCreateHostedServer<CQxHostedAlternativesServer>},
    {QXHOSTED_ACOUSTIC_ADAPTATION, QxCreateHostedServer<CQxHostedAcousticAdaptationServer>},
};
