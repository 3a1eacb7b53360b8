// Audio core settings: defaults on an empty root, stored values, and values that must fall back.
#include <gtest/gtest.h>

#include "audio/core/diccor_registry.h"
#include "platform/audiary.h"
#include "platform/basalk/testing/kernel_fixture.h"

namespace {

// Checks what the audio settings reader returns when the registry is empty, holds usable values or
// holds unusable ones. A test writes through Store, which gets its key from Open, and then
// compares the getters of m_settings with the expected results. Values lie on AudioServer itself
// or on its Recorder and Player subkeys. The helpers return void because the ASSERT_ macros need
// that; a failed one ends the helper, not the test.
class DiccorRegistryTest : public KernelTest {
 protected:
  // Opens AudioServer or one of its subkeys (created), as the settings reader finds them.
  void Store(const char* subkey, const char* name, const CQxString& text) {
    CQxRegistryKey key;
    Open(subkey, &key);
    ASSERT_NE(key.SetValue(name, text), 0u);
  }
  void Store(const char* subkey, const char* name, long number) {
    CQxRegistryKey key;
    Open(subkey, &key);
    ASSERT_NE(key.SetValue(name, number), 0u);
  }
  void Open(const char* subkey, CQxRegistryKey* key) {
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
    CQxRegistryKey server;
    ASSERT_NE(root.OpenSubKey("AudioServer", server, 1), 0u);
    // A null subkey means AudioServer itself, so that key is opened a second time, into the
    // caller's object; otherwise the subkey is opened below it.
    if (subkey == nullptr) {
      ASSERT_NE(root.OpenSubKey("AudioServer", *key, 1), 0u);
    } else {
      ASSERT_NE(server.OpenSubKey(subkey, *key, 1), 0u);
    }
  }
  // Built before the test body runs, so the getters have to pick up values stored after
  // construction.
  CQxDiccorRegistry m_settings;
};

TEST_F(DiccorRegistryTest, EmptyRootGivesTheDefaults) {
  EXPECT_EQ(m_settings.GetMaxVORLevelValue(), 20480u);
  EXPECT_EQ(m_settings.GetVORTimeout(), 100u);
  EXPECT_EQ(m_settings.GetEOSTimeout(), 300u);
  EXPECT_EQ(m_settings.GetSenderRealtimeFactor(), 0.0f);
  EXPECT_EQ(m_settings.GetRoundPosition(), QXAUDIO_ROUND_DOWN);
  EXPECT_EQ(m_settings.GetRoundStart(), QXAUDIO_ROUND_DOWN);
  EXPECT_EQ(m_settings.GetRoundEnd(), QXAUDIO_ROUND_UP);
  EXPECT_EQ(m_settings.GetUseMCI(), 0u);
  EXPECT_EQ(m_settings.GetDataFormat(), static_cast<unsigned long>(QXAUDIO_DATAFORMAT_PCM16_16KHZ));
}

TEST_F(DiccorRegistryTest, StoredValuesAreRead) {
  Store("Recorder", "MaxVORLevelValue", 1000);
  Store("Recorder", "EOSTimeout", 300);
  // The factor is stored as text, and 0.5 has an exact binary form, so EXPECT_EQ on floats holds.
  Store("Recorder", "SenderRealtimeFactor", CQxString("0.5"));
  Store("Player", "RoundEnd", CQxString("QXAUDIO_ROUND_NEAREST"));
  Store(nullptr, "UseMCI", CQxString("ON"));
  Store(nullptr, "DataFormat", CQxString("QXAUDIO_DATAFORMAT_SPECTRAL"));
  EXPECT_EQ(m_settings.GetMaxVORLevelValue(), 1000u);
  EXPECT_EQ(m_settings.GetEOSTimeout(), 300u);
  EXPECT_EQ(m_settings.GetSenderRealtimeFactor(), 0.5f);
  EXPECT_EQ(m_settings.GetRoundEnd(), QXAUDIO_ROUND_NEAREST);
  EXPECT_EQ(m_settings.GetUseMCI(), 1u);
  EXPECT_EQ(m_settings.GetDataFormat(), static_cast<unsigned long>(QXAUDIO_DATAFORMAT_SPECTRAL));
}

TEST_F(DiccorRegistryTest, ValuesThatCannotBeUsedGiveTheDefaults) {
  const struct { const char* name; long max_level; const char* use_mci; const char* format; } kCases[] = {
      {"zero maximum level", 0, "OFF", "QXAUDIO_DATAFORMAT_NONE"},
      {"negative maximum level", -5, "on", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Converted to a 32-bit unsigned long, -5 would read as 4294967291, so a check for zero alone
    // would let it through.
    Store("Recorder", "MaxVORLevelValue", c.max_level);
    // Lower-case "on" gives 0 although "ON" gives 1 in the test above: the match depends on case.
    Store(nullptr, "UseMCI", CQxString(c.use_mci));
    Store(nullptr, "DataFormat", CQxString(c.format));
    Store("Player", "RoundPosition", CQxString("sideways"));
    EXPECT_EQ(m_settings.GetMaxVORLevelValue(), 20480u);
    EXPECT_EQ(m_settings.GetUseMCI(), 0u);
    EXPECT_EQ(m_settings.GetDataFormat(), static_cast<unsigned long>(QXAUDIO_DATAFORMAT_PCM16_16KHZ));
    EXPECT_EQ(m_settings.GetRoundPosition(), QXAUDIO_ROUND_DOWN);
  }
}

}  // namespace
