#include "recognition/server/server_table.h"

#include <windows.h>

#include <string>

const CQxHostedServerName kQxHostedServerNames[kQxHostedServerCount] = {
    {"DICTATIONRECOGNIZER", "Failed to register dictation recognizer server!"},
    {"COMMANDRECOGNIZER", "Failed to register command recognizer server!"},
    {"PERSISTENTDATASERVER", "Failed to register persistent data server!"},
    {"SRV_ACAD", "Failed to register acoustical adaptation server!"},
    {"SHORTTERMADAPTATIONSERVER", "Failed to register short term adaptation server!"},
    {"LONGTERMADAPTATIONSERVER", "Failed to register long term adaptation server!"},
    {"PHONETICTRANSCRIPTIONSERVER", "Failed to register phonetic transcription server!"},
    {"PERFORMANCEANALYSERSERVER", "Failed to register performance analyser server!"},
    {"ALTERNATIVESSERVER", "Failed to register alternatives server!"},
};

const QXHOSTED_SERVER kQxNotificationOrder[kQxHostedServerCount] = {
    QXHOSTED_PERSISTENT_DATA,       QXHOSTED_DICTATION,           QXHOSTED_COMMAND,
    QXHOSTED_ACOUSTIC_ADAPTATION,   QXHOSTED_SHORT_TERM_ADAPTATION, QXHOSTED_LONG_TERM_ADAPTATION,
    QXHOSTED_PHONETIC_TRANSCRIPTION, QXHOSTED_PERFORMANCE_ANALYSER, QXHOSTED_ALTERNATIVES,
};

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

void QxServeBrokerNotification(const CQxHostedServers& servers) {
  try {
    for (QXHOSTED_SERVER index : kQxNotificationOrder) {
      if (servers[index]) servers[index]->TakeNextBrokerMessage();
    }
  } catch (CQxException& e) {
    e.Handle();
  }
}
