// The three registry values the recognition server program reads at start-up.
#ifndef RECOGNITION_SERVER_AURALITH_SETTINGS_H
#define RECOGNITION_SERVER_AURALITH_SETTINGS_H

#include "platform/basalk.h"

inline constexpr const char* kQxStatisticsEnabledValue = "StatisticsEnabled";  // under "Recognition Server"
inline constexpr const char* kQxAcousticAdaptationKey = "Acoustical Adaptation Server";
inline constexpr const char* kQxDefaultAcousticDataRoot = "C:\\TEMP";

struct CQxAuralithSettings {
  unsigned long statistics = 0;
  CQxFileName store_root;          // the store's "Data Root", or its built-in folder
  CQxString acoustic_data_root;    // "Data Root" of the acoustic adaptation server, or "C:\TEMP"
  // Reads the values; each key is created when missing.
  void Load();
};

#endif  // RECOGNITION_SERVER_AURALITH_SETTINGS_H
