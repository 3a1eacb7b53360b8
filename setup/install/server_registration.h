// What QxInstallServers records in the registry: the command line that starts each server for the
// broker, the data roots of the store and of the acoustic data, and our MCI drivers.
#ifndef SETUP_INSTALL_SERVER_REGISTRATION_H
#define SETUP_INSTALL_SERVER_REGISTRATION_H

#include "platform/basalk.h"
#include "protocols/acoustic_adaptation_protocol.h"
#include "protocols/alternatives_protocol.h"
#include "protocols/control_protocol.h"
#include "protocols/long_term_adaptation_protocol.h"
#include "protocols/performance_analyser_protocol.h"
#include "protocols/persistent_data_protocol.h"
#include "protocols/phonetic_transcription_protocol.h"
#include "protocols/player_protocol.h"
#include "protocols/recognizer_protocol.h"
#include "protocols/recorder_protocol.h"
#include "protocols/short_term_adaptation_protocol.h"

// The MCI configuration that Windows' MCI reads (machine-wide, not below the system's root).
inline constexpr const char* kQxMciConfigurationKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\MCI";

struct QxMciDriver {
  const char* device_type;
  const char* driver_file;
};
// The dictation microphone's audio driver and its control device.
inline constexpr QxMciDriver kQxMciDrivers[] = {{"Vocarell", "vocarell.dll"}, {"Clavorin", "clavorin.dll"}};

struct QxServerProgram {
  const char* server;
  const char* program;
};
// Every server the broker may start, with the program that hosts it.
inline constexpr QxServerProgram kQxServerPrograms[] = {
    {kQxDictationRecognizerName, "Auralith.exe"},        {kQxCommandRecognizerName, "Auralith.exe"},
    {kQxPersistentDataServerName, "Auralith.exe"},       {kQxAcAdServerName, "Auralith.exe"},
    {kQxShortTermAdaptationServerName, "Auralith.exe"},  {kQxLongTermAdaptationServerName, "Auralith.exe"},
    {kQxPhoneticTranscriptionServerName, "Auralith.exe"}, {kQxPerformanceAnalyserServerName, "Auralith.exe"},
    {kQxAlternativesServerName, "Auralith.exe"},         {kQxPlayerServerName, "Sonavel.exe"},
    {kQxRecorderServerName, "Sonavel.exe"},                {kQxControlServerName, "Tactoria.exe"}};

// Below the system's root (machine-wide): the key of the acoustic adaptation server's settings.
inline constexpr const char* kQxAcousticServerKey = "Acoustical Adaptation Server";

// Writes the servers' command lines (the program in programs_folder, quoted) under the broker's
// "Servers" key and data_folder as the "Data Root" of the store and of the acoustic server. Both
// folders end with a backslash. Nonzero when every value was written.
unsigned long QxRegisterServers(const CQxString& data_folder, const CQxString& programs_folder);

// Writes kQxMciDrivers into the MCI configuration; nonzero when every value was written.
unsigned long QxRegisterMciDrivers();

#endif  // SETUP_INSTALL_SERVER_REGISTRATION_H
