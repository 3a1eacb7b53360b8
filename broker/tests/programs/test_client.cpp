// qxtestclient: a small client program for the broker's end-to-end tests, the demo and the
// benchmark. Usage: qxtestclient <application id> <server> [requests] [--bench]
// It registers (waiting up to 20 s for a broker), connects to the server (the broker starts it on
// demand), sends the requests one at a time and checks each echo, then disconnects and leaves.
// With --bench it also measures round trips and a burst of pipelined requests.
// Exit code 0 when every step worked.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "broker/tests/programs/test_protocol.h"
#include "platform/telvanport.h"

namespace {

constexpr unsigned long kReplyWaitMs = 10000;

class EchoClient : public CQxApplicationClient {
 public:
  using CQxApplicationClient::CQxApplicationClient;
  void OnReceived(CQxMessage& message) override {
    ++replies;
    last_id = message.GetFunctionID();
    last_value = QxReadRaw<unsigned long>(message);
  }
  unsigned long replies = 0, last_id = 0, last_value = 0;
};

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool WaitForReplies(EchoClient* client, unsigned long count) {
  while (client->replies < count) {
    if (!client->WaitForMessage(kReplyWaitMs)) return false;
    while (client->GetNextMessage()) {
    }
  }
  return true;
}

bool SendEcho(EchoClient* client, const CQxString& server, unsigned long value) {
  CQxMessage request(4000);
  request.SetFunctionID(kEchoRequest);
  request.write(&value, sizeof(value));
  return client->SendRequest(server, request) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: qxtestclient <application id> <server> [requests] [--bench]\n");
    return 2;
  }
  CQxString id = argv[1], server = argv[2];
  unsigned long requests = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 1;
  bool bench = argc > 4 && std::strcmp(argv[4], "--bench") == 0;

  EchoClient client(id, "qxtestclient");
  ULONGLONG deadline = GetTickCount64() + 20000;
  while (!client.Register(1000)) {
    if (GetTickCount64() > deadline) {
      std::printf("%s: no broker\n", id.GetText());
      return 3;
    }
    Sleep(50);  // the broker is still starting
  }
  unsigned long answer = client.ConnectServer(server, 20000);
  std::printf("%s: connect %s -> %lu\n", id.GetText(), server.GetText(), answer);
  if (answer != kQxServerConnected) return 4;

  std::vector<double> round_trips;
  for (unsigned long i = 0; i < requests; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    if (!SendEcho(&client, server, i) || !WaitForReplies(&client, i + 1)) {
      std::printf("%s: request %lu got no reply\n", id.GetText(), i);
      return 5;
    }
    QueryPerformanceCounter(&end);
    round_trips.push_back(Milliseconds(start, end));
    if (client.last_id != kEchoRequest + kEchoReplyOffset || client.last_value != i) {
      std::printf("%s: wrong reply %lu/%lu to request %lu\n", id.GetText(), client.last_id, client.last_value, i);
      return 6;
    }
  }
  std::printf("%s: %lu replies\n", id.GetText(), client.replies);

  if (bench && !round_trips.empty()) {
    std::sort(round_trips.begin(), round_trips.end());
    double sum = 0;
    for (double t : round_trips) sum += t;
    std::printf("round trip: mean %.3f ms, median %.3f ms, 99th percentile %.3f ms (%zu requests)\n",
                sum / static_cast<double>(round_trips.size()), round_trips[round_trips.size() / 2],
                round_trips[std::min(round_trips.size() - 1, round_trips.size() * 99 / 100)], round_trips.size());
    unsigned long burst = requests * 10;
    unsigned long before = client.replies;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (unsigned long i = 0; i < burst; ++i) SendEcho(&client, server, i);
    if (!WaitForReplies(&client, before + burst)) return 7;
    QueryPerformanceCounter(&end);
    double seconds = Milliseconds(start, end) / 1000.0;
    std::printf("throughput: %lu requests and %lu replies in %.3f s: %.0f messages per second through the broker\n",
                burst, burst, seconds, 2.0 * burst / seconds);
  }
  client.DisconnectServer(server);
  client.Unregister();
  return 0;
}
