#include "recognition/engine/recognizer_replies.h"

namespace {
// Requests are handled on the user-interface thread while the recognizer thread sends notices: the
// request being answered is a property of the thread.
thread_local const CQxTelvanAddress* t_requester = nullptr;
}  // namespace

CQxRequestScope::CQxRequestScope(const CQxTelvanAddress& sender) { t_requester = &sender; }
CQxRequestScope::~CQxRequestScope() { t_requester = nullptr; }
const CQxTelvanAddress* CQxRequestScope::Current() { return t_requester; }
