// The broker's About box (dialog 100): control 1000 shows "IP Address: " and the address the
// socket handler reports for this PC (empty while links to other brokers are off).
#ifndef BROKER_PROGRAM_ABOUT_DIALOG_H
#define BROKER_PROGRAM_ABOUT_DIALOG_H

#include "broker/program/mediast_resources.h"
#include "platform/mfc.h"

class CAboutDlg : public CDialog {
 public:
  CAboutDlg(const CQxString& ip_address, CWnd* parent) : CDialog(IDD_ABOUTBOX, parent), m_ip_address(ip_address) {}
  CQxString GetObjectType() const override { return "CAboutDlg"; }

 protected:
  BOOL OnInitDialog() override;

 private:
  CQxString m_ip_address;
};

#endif  // BROKER_PROGRAM_ABOUT_DIALOG_H
