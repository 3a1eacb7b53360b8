/*
 * Turns client messages into calls on the alternatives manager and sends back one success or
 * failure reply per known request. OnReceived drops unknown ids, derives the owner name from the
 * sender and calls Dispatch, which reads the body, calls the manager and replies. Failures
 * reported by the manager are answered in Dispatch, exceptions in OnReceived.
 */
#include "recognition/language/alternatives_requests.h"

#include <algorithm>

#include "platform/telvanport/raw_values.h"
#include "platform/telvanport/replies.h"

namespace {
// Used where an exception has cut the request short. OnReceived has already dropped higher ids, so
// the default stands for the get-alternatives request.
unsigned long FailureReplyOf(unsigned long request) {
  switch (request) {
    case QXALTS_OPEN: return QXALTR_OPEN_FAILED;
    case QXALTS_CLOSE: return QXALTR_CLOSE_FAILED;
    default: return QXALTR_ALTERNATIVES_FAILED;
  }
}
}  // namespace

// Both parts count: the same application at two net addresses gives two owners, and neither can
// use the other's handles.
CQxString CQxAlternativesRequests::OwnerOf(const CQxTelvanAddress& sender) {
  return sender.GetApplicationID() + "@" + sender.GetNetAddress();
}

void CQxAlternativesRequests::Reply(unsigned long id, const std::function<void(CQxMessage&)>& fill) {
  m_send(QxReplyWith(id, fill));
}

void CQxAlternativesRequests::Fail(unsigned long id, unsigned long code) {
  m_send(QxErrorReply(id, code));
}

void CQxAlternativesRequests::OnReceived(const CQxTelvanAddress& sender, CQxMessage& message) {
  const unsigned long id = message.GetFunctionID();
  if (id > QXALTS_GET_ALTERNATIVES) return;
  try {
    Dispatch(OwnerOf(sender), message);
  } catch (CQxException& e) {
    Fail(FailureReplyOf(id), e.GetErrorCode());
  } catch (...) {
    Fail(FailureReplyOf(id), QXALT_FAILED);
  }
}

void CQxAlternativesRequests::Dispatch(const CQxString& owner, CQxMessage& message) {
  CQxAlternativesServerManager& m = *m_manager;
  switch (message.GetFunctionID()) {
    case QXALTS_OPEN: {
      CQxRecognitionDictation dictation;
      message >> dictation;
      uint32_t handle = 0;
      if (m.Open(&handle, dictation, owner))
        Reply(QXALTR_OPENED, [&](CQxMessage& r) { QxWriteRaw<uint32_t>(r, handle); });
      else
        Fail(QXALTR_OPEN_FAILED, m.GetLastError());
      break;
    }
    case QXALTS_CLOSE: {
      const uint32_t handle = QxReadRaw<uint32_t>(message);
      if (m.Close(handle, owner))
        Reply(QXALTR_CLOSED);
      else
        Fail(QXALTR_CLOSE_FAILED, m.GetLastError());
      break;
    }
    case QXALTS_GET_ALTERNATIVES: {
      const uint32_t handle = QxReadRaw<uint32_t>(message);
      CQxRecognitionResult result;
      unsigned long start = 0, end = 0, count = 0;
      // The fields must be read in exactly the order in which the client wrote them, after the raw
      // handle.
      message >> result >> start >> end >> count;
      CQxWordListList lists(0, 1);
      if (m.GetAlternatives(lists, handle, result, start, end, std::min(count, kQxMaxAlternatives), owner)) {
        Reply(QXALTR_ALTERNATIVES, [&](CQxMessage& r) {
          // The count goes first so that the reader knows how many lists follow: three lists
          // travel as 3 and then the lists.
          r << lists.Length();
          for (unsigned long k = 0; k < lists.Length(); ++k) r << *lists.Get(k);
        });
      } else {
        Fail(QXALTR_ALTERNATIVES_FAILED, m.GetLastError());
      }
      lists.DeleteAllObjects();
      break;
    }
    default:
      break;
  }
}
