// The slots of the servers whose components are built elsewhere: acoustic adaptation, short-term and
// long-term adaptation, phonetic transcription, performance analyser and alternatives. A component
// fills its slot with a factory in server_slots.cpp that makes its managers and its server (an
// application-level CQxAppServer) and returns them as one hosted object. A slot without a factory
// is not created, registered, notified or deleted; start-up logs that it is skipped, and its down
// flag stays 1 so it never keeps the program alive.
#ifndef RECOGNITION_SERVER_SERVER_SLOTS_H
#define RECOGNITION_SERVER_SERVER_SLOTS_H

#include <memory>

#include "recognition/server/server_table.h"

class CQxPersistentDataManager;

// What a slot's factory gets: the target window of broker notifications, the store (lent), the
// acoustic adaptation server's data root, and the life cycle with the slot's own index.
struct CQxServerSlotContext {
  unsigned long window = 0;
  CQxPersistentDataManager* store = nullptr;
  CQxString acoustic_data_root;
  CQxServerLifeCycle* life_cycle = nullptr;
  QXHOSTED_SERVER index = QXHOSTED_ACOUSTIC_ADAPTATION;
};

using QxServerSlotFactory = std::unique_ptr<CQxHostedServer> (*)(const CQxServerSlotContext& context);

struct CQxServerSlot {
  QXHOSTED_SERVER index;
  QxServerSlotFactory create;  // null: the program has no such server
};

// The six slots in start-up order (phonetic transcription, short-term and long-term adaptation,
// performance analyser, alternatives, acoustic adaptation). The program creates them in this order,
// after the recognizer servers except phonetic transcription, which comes before them.
extern const CQxServerSlot kQxServerSlots[6];

#endif  // RECOGNITION_SERVER_SERVER_SLOTS_H
