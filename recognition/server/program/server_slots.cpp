#include "recognition/server/program/server_slots.h"

#include "recognition/language/alternatives_server.h"
#include "recognition/language/performance_analyser_server.h"

namespace {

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
      : CQxAnalyserManagerHolder{CQxPerformanceAnalyserManager(c.store, nullptr)},
        CQxAppServer<CQxPerformanceAnalyserServerImpl>(c.life_cycle, c.index, c.window, &manager) {
    manager.SetPerformanceAnalyserImpl(this);
  }
  ~CQxHostedPerformanceAnalyserServer() override { manager.Shutdown(); }
};

template <class Hosted>
std::unique_ptr<CQxHostedServer> Make(const CQxServerSlotContext& context) {
  return std::make_unique<Hosted>(context);
}

}  // namespace

const CQxServerSlot kQxServerSlots[6] = {
    {QXHOSTED_PHONETIC_TRANSCRIPTION, nullptr},
    {QXHOSTED_SHORT_TERM_ADAPTATION, nullptr},
    {QXHOSTED_LONG_TERM_ADAPTATION, nullptr},
    {QXHOSTED_PERFORMANCE_ANALYSER, Make<CQxHostedPerformanceAnalyserServer>},
    {QXHOSTED_ALTERNATIVES, Make<CQxHostedAlternativesServer>},
    {QXHOSTED_ACOUSTIC_ADAPTATION, nullptr},
};
