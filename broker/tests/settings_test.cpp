/*
 * Writes broker values to the registry, loads them through BrokerSettings and compares the result.
 * The values must be stored before Load or ServerManagerName is called; what is left out shows the
 * defaults.
 */
#include "broker/tests/broker_fixture.h"

namespace {

using BrokerSettingsTest = BrokerFixture;

TEST_F(BrokerSettingsTest, WatchdogPeriodIsClamped) {
  // A stored 0 stays 0, 1 to 19999 are raised to 20000, and 25000 is kept. When present is false,
  // stored is not written.
  const struct { const char* name; bool present; unsigned long stored, want; } kCases[] = {
      {"missing", false, 0, 20000}, {"off", true, 0, 0},         {"one", true, 1, 20000},
      {"short", true, 5000, 20000}, {"just below", true, 19999, 20000}, {"long", true, 25000, 25000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ClearRoot();
    CQxRegistryKey root(kQxDefaultRegistryRoot, 0), b;
    ASSERT_TRUE(root.OpenSubKey(kQxBrokerKey, b, 1));
    if (c.present) b.SetValue(kWatchDogPeriodValue, c.stored);
    BrokerSettings settings;
    settings.Load();
    EXPECT_EQ(settings.watchdog_period_ms, c.want);
  }
}

TEST_F(BrokerSettingsTest, ServerManagerNames) {
  CQxString name = "poison";
  // An index without a name returns 0 and leaves the caller's string as it was.
  EXPECT_EQ(BrokerSettings::ServerManagerName(3, &name), 0u);
  EXPECT_EQ(name, "poison");
  ASSERT_EQ(BrokerSettings::ServerManagerName(2, &name), 1u);
  EXPECT_EQ(name, kDefaultServerManagerNT);
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), b;
  ASSERT_TRUE(root.OpenSubKey(kQxBrokerKey, b, 1));
  b.SetValue(kServerManager95Value, "");
  ASSERT_EQ(BrokerSettings::ServerManagerName(1, &name), 1u);
  EXPECT_EQ(name, "");  // present but empty is not the default
}

TEST_F(BrokerSettingsTest, LinkHostsAreReadOnceEach) {
  CQxRegistryKey root(kQxDefaultRegistryRoot, 0), b, hosts;
  ASSERT_TRUE(root.OpenSubKey(kQxBrokerKey, b, 1) && b.OpenSubKey(kTcpipHostsKey, hosts, 1));
  hosts.SetValue("1", "10.0.0.7");
  hosts.SetValue("2", "10.0.0.7");
  hosts.SetValue("3", "10.0.0.8");
  BrokerSettings settings;
  settings.Load();
  // The repeated host is dropped and the order of first appearance kept.
  EXPECT_EQ(settings.tcpip_hosts, (std::vector<CQxString>{"10.0.0.7", "10.0.0.8"}));
  // Listing hosts does not switch TCP/IP on; that setting keeps its default.
  EXPECT_EQ(settings.use_tcpip, 0u);
  EXPECT_EQ(settings.tcpip_interface, "127.0.0.1");
}

}  // namespace
