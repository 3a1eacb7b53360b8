/*
 * Builds the servers behind the slot table. A factory takes the slot context, makes a manager on
 * the lent store and a server that works with it, and returns both as one hosted object. The pair
 * is joined either as members of a wrapper or as base classes, and both forms rely on C++
 * construction order: the server's constructor receives the manager's address.
 */
#include "recognition/server/program/server_slots.h"

#include "recognition/acoustic/server/ac_ad_server.h"
#include "recognition/language/alternatives_server.h"
#include "recognition/language/performance_analyser_server.h"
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
  // Declaration order matters: members are constructed top down and destroyed bottom up, so
  // m_server must stay below the manager it points to.
  Manager m_manager;
  CQxAppServer<Server> m_server;
};


// The managers are bases before the servers: made first, deleted last.
struct CQxAlternativesManagerHolder {
  // Held in a base because a member of the hosted class would be constructed only after the
  // CQxAppServer base, which already takes its address.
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
      : CQxAnalyserManagerHolder{CQxPerformanceAnalyserManager(c.store, nullptr)},
        CQxAppServer<CQxPerformanceAnalyserServerImpl>(c.life_cycle, c.index, c.window, &manager) {
    // Set in the body, when both bases are complete; the manager was constructed with a null
    // pointer in that place.
    manager.SetPerformanceAnalyserImpl(this);
  }
  // The destructor body runs before the bases are destroyed, so the manager shuts down while the
  // server it was given still exists.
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

// Each row names its server's index, so the row's position is not the index. The short-term and
// long-term adaptation rows have no factory.
const CQxServerSlot kQxServerSlots[6] = {
    {QXHOSTED_PHONETIC_TRANSCRIPTION,
     QxCreateHostedServer<CQxSlotServer<CQxPhoneticTranscriptionServerManager, CQxPhoneticTranscriptionServerImpl>>},
    {QXHOSTED_SHORT_TERM_ADAPTATION, nullptr},
    {QXHOSTED_LONG_TERM_ADAPTATION, nullptr},
    {QXHOSTED_PERFORMANCE_ANALYSER, QxCreateHostedServer<CQxHostedPerformanceAnalyserServer>},
    {QXHOSTED_ALTERNATIVES, QxCreateHostedServer<CQxHostedAlternativesServer>},
    {QXHOSTED_ACOUSTIC_ADAPTATION, QxCreateHostedServer<CQxHostedAcousticAdaptationServer>},
};
