/*
 * Loads the program's start-up settings from the machine part of the registry, putting defaults in
 * place first so that a repeated Load keeps nothing old.
 */
#include "recognition/server/auralith_settings.h"

#include "recognition/engine/recognizer_settings.h"
#include "recognition/store/persistent_data_root.h"

void CQxAuralithSettings::Load() {
  CQxRegistryKey root(kQxDefaultRegistryRoot, CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey recognition, store, acoustic;
  statistics = 0;
  if (root.OpenSubKey(kQxRecognitionServerKey, recognition, 1)) recognition.GetValue(kQxStatisticsEnabledValue, statistics);
  // Nothing is read through this key; opening it creates it when missing.
  root.OpenSubKey(kQxPersistentDataServerKey, store, 1);
  store_root = QxGetPersistentDataRoot();
  acoustic_data_root = CQxString();
  if (root.OpenSubKey(kQxAcousticAdaptationKey, acoustic, 1) &&
      (!acoustic.GetValue(kQxDataRootValue, acoustic_data_root) || acoustic_data_root.IsEmpty()))
    acoustic_data_root = kQxDefaultAcousticDataRoot;
}
