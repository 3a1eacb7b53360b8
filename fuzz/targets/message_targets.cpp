// The message frame reader of the messaging layer, and the request bodies of the persistent data
// server read from such frames.
#include <memory>

#include "fuzz/fuzz_frames.h"
#include "fuzz/fuzz_target.h"
#include "recognition/store/persistent_data_requests.h"

namespace {

CQxMessage Request(unsigned long id) { return QxFuzzRequest(id, kQxPersistentDataServerName); }

std::vector<std::string> FrameSeeds() {
  CQxMessage empty = Request(QXPDS_DELETE_CONTEXT);
  CQxMessage body = Request(QXPDS_SET_RECOGNITION_SPEED);
  body << CQxString("Anna") << CQxString("English") << 42ul;
  return {QxEncodeFrame(empty), QxEncodeFrame(body)};
}

QxFuzzResult ReadFrame(std::istream& in) {
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  return QxEncodeFrame(message);
}

// Request frames: strings (user, context, language names) and numbers in the forms the requests read.
std::vector<std::string> StoreRequestSeeds() {
  std::vector<std::string> seeds;
  for (unsigned long id = QXPDS_LOAD_USER_NAME_LIST; id <= QXPDS_GET_RECOGNITION_SPEED; ++id) {
    CQxMessage m = Request(id);
    m << CQxString("Anna") << CQxString("English") << CQxString("News") << 1ul << 2ul;
    seeds.push_back(QxEncodeFrame(m));
    seeds.push_back(QxEncodeFrame(Request(id)));
  }
  return seeds;
}

// One manager over the fuzzer's folder serves every input: state carries over, as in a server.
QxFuzzResult ReadStoreRequest(std::istream& in) {
  static CQxPersistentDataManager manager{CQxFileName(CQxString(QxFuzzScratchFolder() + "pds\\")),
                                          CQxFileName(CQxString(QxFuzzScratchFolder() + "pds\\"))};
  static CQxPersistentDataRequests requests(&manager, [](const CQxMessage&) {});
  CQxMessage message;
  if (!QxFuzzDecodeFrame(QxFuzzReadAll(in), &message)) return std::nullopt;
  requests.OnReceived(message);
  return std::string();
}

}  // namespace

QX_FUZZ_TARGET(message_frame, "messages/frame", FrameSeeds, ReadFrame);
QX_FUZZ_TARGET(store_requests, "messages/store-requests", StoreRequestSeeds, ReadStoreRequest);
