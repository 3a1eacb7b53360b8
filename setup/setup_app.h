// CSetupApp: the setup program's application object. Without a command line it runs the main dialog;
// with one, the batch installation. Either way the program ends afterwards.
#ifndef SETUP_SETUP_APP_H
#define SETUP_SETUP_APP_H

#include "platform/mfc.h"

class CSetupApp : public CWinApp {
 public:
  CQxString GetObjectType() const override { return "CSetupApp"; }
  BOOL InitInstance() override { return SetupInitInstance(); }
  BOOL SetupInitInstance();
};

#endif  // SETUP_SETUP_APP_H
