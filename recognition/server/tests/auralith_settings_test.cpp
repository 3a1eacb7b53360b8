// The program's three registry values and their defaults.
#include <gtest/gtest.h>

#include "platform/basalk/testing/kernel_fixture.h"
#include "recognition/engine/recognizer_settings.h"
#include "recognition/server/auralith_settings.h"
#include "recognition/store/persistent_data_root.h"

namespace {

using AuralithSettingsTest = KernelTest;

TEST_F(AuralithSettingsTest, StoredValuesAndDefaults) {
  CQxAuralithSettings settings;
  // A value that is neither the default nor the one stored later, so the 0 expected below proves
  // that Load overwrites the member even when the registry holds nothing for it.
  settings.statistics = 7;
  settings.Load();
  EXPECT_EQ(settings.statistics, 0u);
  EXPECT_EQ(settings.store_root.GetFolder(), CQxString(kQxDefaultDataRoot));
  EXPECT_EQ(settings.acoustic_data_root, CQxString(kQxDefaultAcousticDataRoot));

  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), recognition, store, acoustic;
  ASSERT_TRUE(root.OpenSubKey(kQxRecognitionServerKey, recognition, 0)) << "Load creates the keys";
  ASSERT_TRUE(root.OpenSubKey(kQxPersistentDataServerKey, store, 0));
  ASSERT_TRUE(root.OpenSubKey(kQxAcousticAdaptationKey, acoustic, 0));
  // These handles write straight into the keys that the first Load created, so the second Load
  // finds values where the first had to fall back on defaults.
  recognition.SetValue(kQxStatisticsEnabledValue, 1ul);
  store.SetValue(kQxDataRootValue, "D:\\STORE\\");
  acoustic.SetValue(kQxDataRootValue, "D:\\ACOUSTIC");
  // Loading into the same object again shows that stored values replace the defaults already in
  // it.
  settings.Load();
  EXPECT_EQ(settings.statistics, 1u);
  EXPECT_EQ(settings.store_root.GetFolder(), CQxString("D:\\STORE\\"));
  EXPECT_EQ(settings.acoustic_data_root, CQxString("D:\\ACOUSTIC"));
}

}  // namespace
