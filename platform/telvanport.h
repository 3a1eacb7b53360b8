// Server base and client base over the messaging core: CQxServerImpl, from which every server
// object derives, and CQxApplicationClient, on which the applications' client libraries stand,
// with the broker protocol's ids and names.
#ifndef PLATFORM_TELVANPORT_H
#define PLATFORM_TELVANPORT_H

#include "platform/telvancore.h"
#include "platform/telvanport/broker_protocol.h"
#include "platform/telvanport/broker_endpoint.h"
#include "platform/telvanport/server_impl.h"
#include "platform/telvanport/application_client.h"
#include "platform/telvanport/client_window.h"
#include "platform/telvanport/raw_values.h"
#include "platform/telvanport/replies.h"

#endif  // PLATFORM_TELVANPORT_H
