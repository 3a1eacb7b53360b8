// What QxInstallServers records in the registry: the command line that starts each server for the
// broker, the data roots of the store and of the acoustic data, and our MCI drivers.
#ifndef SETUP_INSTALL_SERVER_REGISTRATION_H
#define SETUP_INSTALL_SERVER_REGISTRATION_H

#include "platform/basalk.h"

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
    {"DICTATIONRECOGNIZER", "Auralith.exe"},        {"COMMANDRECOGNIZER", "Auralith.exe"},
    {"PERSISTENTDATASERVER", "Auralith.exe"},       {"SRV_ACAD", "Auralith.exe"},
    {"SHORTTERMADAPTATIONSERVER", "Auralith.exe"},  {"LONGTERMADAPTATIONSERVER", "Auralith.exe"},
    {"PHONETICTRANSCRIPTIONSERVER", "Auralith.exe"}, {"PERFORMANCEANALYSERSERVER", "Auralith.exe"},
    {"ALTERNATIVESSERVER", "Auralith.exe"},         {"SRV_PLAYER", "Sonavel.exe"},
    {"SRV_RECORDER", "Sonavel.exe"},                {"SRV_CONTROL", "Tactoria.exe"}};

// Below the system's root (machine-wide): the key of the acoustic adaptation server's settings.
inline constexpr const char* kQxAcousticServerKey = "Acoustical Adaptation Server";

// Writes the servers' command lines (the program in programs_folder, quoted) under the broker's
// "Servers" key and data_folder as the "Data Root" of the store and of the acoustic server. Both
// folders end with a backslash. Nonzero when every value was written.
unsigned long QxRegisterServers(const CQxString& data_folder, const CQxString& programs_folder);

// Writes kQxMciDrivers into the MCI configuration; nonzero when every value was written.
unsigned long QxRegisterMciDrivers();

#endif  // SETUP_INSTALL_SERVER_REGISTRATION_H
