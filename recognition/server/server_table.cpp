/*
 * Walks the table of hosted servers to register them, unregister them and pass on broker
 * notifications. Registration and unregistration go by index, while a notification follows its own
 * order. The table only lends its pointers: nothing here creates or deletes a server.
 */
#include "recognition/server/server_table.h"

#include <windows.h>

#include <string>

#include "protocols/acoustic_adaptation_protocol.h"
#include "protocols/alternatives_protocol.h"
#include "protocols/long_term_adaptation_protocol.h"
#include "protocols/performance_analyser_protocol.h"
#include "protocols/persistent_data_protocol.h"
#include "protocols/phonetic_transcription_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/short_term_adaptation_protocol.h"

// Rows must follow the QXHOSTED_SERVER values, since registration uses one index for both the
// server and its name.
const CQxHostedServerName kQxHostedServerNames[kQxHostedServerCount] = {
    {kQxDictationRecognizerName, "Failed to register dictation recognizer server!"},
    {kQxCommandRecognizerName, "Failed to register command recognizer server!"},
    {kQxPersistentDataServerName, "Failed to register persistent data server!"},
    {kQxAcAdServerName, "Failed to register acoustical adaptation server!"},
    {kQxShortTermAdaptationServerName, "Failed to register short term adaptation server!"},
    {kQxLongTermAdaptationServerName, "Failed to register long term adaptation server!"},
    {kQxPhoneticTranscriptionServerName, "Failed to register phonetic transcription server!"},
    {kQxPerformanceAnalyserServerName, "Failed to register performance analyser server!"},
    {kQxAlternativesServerName, "Failed to register alternatives server!"},
};

// As indexes this is 2, 0, 1, 3, 4, 5, 6, 7, 8: only persistent data moves, ahead of both
// recognizers.
const QXHOSTED_SERVER kQxNotificationOrder[kQxHostedServerCount] = {
    QXHOSTED_PERSISTENT_DATA,       QXHOSTED_DICTATION,           QXHOSTED_COMMAND,
    QXHOSTED_ACOUSTIC_ADAPTATION,   QXHOSTED_SHORT_TERM_ADAPTATION, QXHOSTED_LONG_TERM_ADAPTATION,
    QXHOSTED_PHONETIC_TRANSCRIPTION, QXHOSTED_PERFORMANCE_ANALYSER, QXHOSTED_ALTERNATIVES,
};

// Servers registered before a refusal stay registered: a result of 2 means that persistent data
// refused, after 0 and 1 were handled.
unsigned long QxRegisterServers(const CQxHostedServers& servers, void* owner) {
  for (unsigned long i = 0; i < kQxHostedServerCount; ++i) {
    if (!servers[i]) {
      OutputDebugStringA(
          (std::string("Auralith: ") + kQxHostedServerNames[i].broker_name + " is not hosted; not registered\n").c_str());
      continue;
    }
    if (!servers[i]->Register()) {
      QxMessageBox(owner, kQxHostedServerNames[i].failure_text, kQxRegistrationCaption, MB_OK);
      return i;
    }
  }
  return kQxHostedServerCount;
}

void QxUnregisterServers(const CQxHostedServers& servers) {
  for (CQxHostedServer* server : servers) {
    if (server && !server->Unregister()) return;
  }
}

// The status of each take is ignored, so only an exception cuts the pass short; types other than
// CQxException go on to the caller.
void QxServeBrokerNotification(const CQxHostedServers& servers) {
  try {
    for (QXHOSTED_SERVER index : kQxNotificationOrder) {
      if (servers[index]) servers[index]->TakeNextBrokerMessage();
    }
  } catch (CQxException& e) {
    e.Handle();
  }
}
