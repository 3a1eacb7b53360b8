// Settings: defaults with no key (and no key made), switches on exactly for "ON", format names.
#include <gtest/gtest.h>

#include "audio/server/audio_registry.h"
#include "testing/registry_root.h"

namespace {

class AudioRegistryTest : public QxRegistryRootTest {
 protected:
  // The last argument 1 makes the key when it is absent. The key is held in the fixture, so the
  // returned reference outlives the call.
  CQxRegistryKey& Server() {
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0);
    root.OpenSubKey("AudioServer", m_server, 1);
    return m_server;
  }
  CQxRegistryKey m_server;
};

TEST_F(AudioRegistryTest, DefaultsWithoutTheKey) {
  CQxAudioRegistry& s = TheAudioRegistry();
  EXPECT_EQ(s.GetDebugOutput(), 0u);
  EXPECT_EQ(s.GetDeleteLogfile(), 1u);
  EXPECT_EQ(s.GetDataFormat(), QXAUDIO_DATAFORMAT_PCM16_16KHZ);
  EXPECT_EQ(s.GetFileFormat(), QXAUDIO_FILEFORMAT_WAVE);
  EXPECT_EQ(s.GetPlayLevelInterval(), 500);
  EXPECT_EQ(s.GetVORLevel(), 5);
  EXPECT_EQ(s.GetCodecWarderExecutable(), CQxString("codecward.exe"));
  EXPECT_EQ(s.GetCodecWarderVisible(), 1u);
  EXPECT_EQ(s.GetCodecWarderCheckInterval(), 60);
  EXPECT_EQ(s.GetRecognizerHosts(), CQxString("127.0.0.1"));
  // The probe has to follow the getters: with 0 it opens without creating, so it succeeds only if
  // one of them left the key behind.
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), 0), probe;
  EXPECT_FALSE(root.OpenSubKey("AudioServer", probe, 0)) << "reading made the key";
}

TEST_F(AudioRegistryTest, SwitchesAndFormatNames) {
  struct Case {
    const char* text;
    unsigned long on;
  } switches[] = {{"ON", 1}, {"on", 0}, {"YES", 0}, {"1", 0}, {"ON ", 0}};
  // The same value is overwritten in each round, so a getter that kept its first answer would fail
  // at the second case. "ON " shows that blanks are not trimmed.
  for (const Case& c : switches) {
    Server().SetValue("DebugOutput", c.text);
    EXPECT_EQ(TheAudioRegistry().GetDebugOutput(), c.on) << c.text;
  }
  // The first two are names of the format enumeration, yet they fall back to the default just as
  // an unknown text does.
  for (const char* name : {"QXAUDIO_DATAFORMAT_DEFAULT", "QXAUDIO_DATAFORMAT_UNKNOWN", "no such format"}) {
    Server().SetValue("DataFormat", name);
    EXPECT_EQ(TheAudioRegistry().GetDataFormat(), QXAUDIO_DATAFORMAT_PCM16_16KHZ) << name;
  }
  Server().SetValue("MaxDebugLines", -1l);
  EXPECT_EQ(TheAudioRegistry().GetMaxDebugLines(), -1);
  // The getter adds the closing backslash, which QxConfineSoundFile needs because it appends a
  // relative name directly to the folder.
  Server().SetValue("SoundFileFolder", "C:\\sounds");
  EXPECT_EQ(TheAudioRegistry().GetSoundFileFolder(), CQxString("C:\\sounds\\"));
}

}  // namespace
