// Names of the broker's keys below the registry root, shared by the broker, the server-manager
// library and the messaging core's in-process switch. Header only: it names keys, it reads none.
#ifndef PLATFORM_TELVANCORE_BROKER_REGISTRY_H
#define PLATFORM_TELVANCORE_BROKER_REGISTRY_H

// The broker's settings.
inline constexpr const char* kQxBrokerKey = "Broker";
// Below "Broker": one string value per server name, the command line that starts it.
inline constexpr const char* kQxBrokerServersKey = "Servers";
// Below "Broker": one string value per server the broker started, "command line;process id".
inline constexpr const char* kQxBrokerProcessesKey = "Processes";

#endif  // PLATFORM_TELVANCORE_BROKER_REGISTRY_H
