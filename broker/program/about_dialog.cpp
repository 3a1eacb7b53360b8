/*
 * Fills in the address when the About box opens.
 */
#include "broker/program/about_dialog.h"

BOOL CAboutDlg::OnInitDialog() {
  SetDlgItemText(IDC_IP_ADDRESS, (CQxString("IP Address: ") + m_ip_address).GetText());
  return TRUE;
}
