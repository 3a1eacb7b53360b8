// What the parts of focustap.dll share: the state every process sees (a shared section of the library)
// and the process's own view of the block.
#ifndef PLATFORM_FOCUSTAP_SHARED_STATE_H
#define PLATFORM_FOCUSTAP_SHARED_STATE_H

#include "platform/focustap.h"

constexpr std::size_t kQxMenuClassesSize = 1024;

// One copy in the library's shared section: the same bytes in every process that loads the library.
// Only values that mean the same in every process (window and hook handles, process ids) stand here.
struct QxTapSharedState {
  HHOOK call_hook;
  HWND comm_window;
  char menu_classes[kQxMenuClassesSize];
};

extern QxTapSharedState g_qx_tap_shared;
extern HMODULE g_qx_tap_module;

// The block as this process sees it at the fixed address, or null.
unsigned char* QxTapView();
// 1 when the process of window sees this block at the fixed address (the hook is given one chance to
// load there first); 0 where its memory cannot be read.
bool QxTapWindowSeesView(HWND window);
// Carries out a request addressed to this process (the hook calls it for kQxTapRequestMessage).
void QxTapAnswerRequest(WPARAM sequence);
// The registered request message.
UINT QxTapRequestMessage();

#endif  // PLATFORM_FOCUSTAP_SHARED_STATE_H
