// The lexicon string scrambler and the setting its key comes from.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/basalk.h"
#include "recognition/lexica/scramble_key_setting.h"
#include "recognition/lexica/string_scrambler.h"
#include "recognition/lexica/tests/lexica_test_support.h"

namespace {

// Tests the in-place string scrambler and the registry setting that supplies its key. Scrambling
// XORs each byte with a repeating seven-byte key but leaves a byte alone when it equals its key
// byte, so a text without NUL never gains one. Scrambled works on its own copy, which lets the
// tests compare input and result.
std::string Scrambled(std::string text) {
  ScrambleBuffer(text.data(), static_cast<uint32_t>(text.size()));
  return text;
}

TEST(StringScramblerTest, KeyBytesStayAndEveryOtherByteChanges) {
  const std::string& key = QxScrambleKey();
  ASSERT_EQ(key, kQxBuiltInScrambleKey) << "a fresh registry root holds no key setting";
  std::string text = "Zebra-crossing";
  // XOR would turn this byte into 0, which is the case the exception exists for.
  text[3] = key[3];  // equal to its key byte: must keep its value
  const std::string got = Scrambled(text);
  for (std::size_t i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(i);
    if (text[i] == key[i % key.size()])
      EXPECT_EQ(got[i], text[i]);
    else
      EXPECT_EQ(got[i], static_cast<char>(text[i] ^ key[i % key.size()]));
    EXPECT_NE(got[i], '\0');
  }
  EXPECT_EQ(Scrambled(std::string(key)), key) << "a text of key bytes only is unchanged";
  EXPECT_EQ(Scrambled(""), "");
  std::string untouched = "x";
  ScrambleBuffer(untouched.data(), 0);
  EXPECT_EQ(untouched, "x");
}

TEST(StringScramblerTest, KeyRestartsOnEveryCallAndRepeatsEverySevenBytes) {
  // The second letters differ, so equal first bytes also show that no byte depends on its
  // neighbours.
  EXPECT_EQ(Scrambled("ab")[0], Scrambled("aX")[0]) << "each call starts at key byte 0";
  EXPECT_EQ(Scrambled("qqqqqqqq")[7], Scrambled("q")[0]) << "positions 0 and 7 share a key byte";
}

TEST(StringScramblerTest, UnscrambleRestoresNulFreeTexts) {
  std::mt19937 random(4242);
  // NUL is left out because it cannot be restored: 0 XOR k gives k, the same result as for a byte
  // that equals its key byte k. The distribution is over int because the standard does not allow
  // char types there.
  std::uniform_int_distribution<int> byte(1, 255), length(1, 300);
  for (int round = 0; round < 200; ++round) {
    std::string text(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : text) c = static_cast<char>(byte(random));
    std::string work = text;
    ScrambleBuffer(work.data(), static_cast<uint32_t>(work.size()));
    UnscrambleBuffer(work.data(), static_cast<uint32_t>(work.size()));
    ASSERT_EQ(work, text) << Hex(text);
  }
}

TEST(ScrambleKeySettingTest, StoredKeyIsTakenOnlyWhenValid) {
  // "abc\tdef" has the right length of seven, so only its control byte can get it refused.
  const struct {
    const char* name;
    const char* stored;  // null: no value
    const char* want;
  } kCases[] = {
      {"no value", nullptr, kQxBuiltInScrambleKey},
      {"seven printable", "AbCdEfG", "AbCdEfG"},
      {"too short", "short", kQxBuiltInScrambleKey},
      {"too long", "muchtoolong", kQxBuiltInScrambleKey},
      {"control byte", "abc\tdef", kQxBuiltInScrambleKey},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
    CQxRegistryKey server;
    ASSERT_TRUE(root.OpenSubKey(kQxScrambleKeyRegistryKey, server, 1));
    // A value left from an earlier run or case would otherwise decide the "no value" case.
    server.DeleteValue(kQxScrambleKeyValue);
    if (c.stored) {
      ASSERT_TRUE(server.SetValue(kQxScrambleKeyValue, c.stored));
    }
    CQxScrambleKeySetting setting;
    // Seven printable characters form a valid key, so this value would survive if Load left the
    // member untouched when it finds nothing usable.
    setting.key = "poison!";
    setting.Load();
    EXPECT_EQ(setting.key, c.want);
    server.DeleteValue(kQxScrambleKeyValue);
  }
}

}  // namespace
