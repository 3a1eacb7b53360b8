// Resource numbers of the front-end program shared by its resource scripts and its code: templates,
// controls, bitmaps, icons, strings and the control bar's command identifiers. Macros, because the
// resource compiler reads this file too.
#ifndef FRONTEND_APP_MERVALO_RESOURCES_H
#define FRONTEND_APP_MERVALO_RESOURCES_H

// The control bar's commands, also the toolbar's buttons and their tip strings.
#define ID_BAR_DICTATION 32773
#define ID_BAR_PLAY 32774
#define ID_BAR_MICROPHONE 32775
#define ID_BAR_OPEN 32776
#define ID_BAR_SAVE 32777
#define ID_BAR_ALTERNATIVES 32778
#define ID_BAR_HELP 32779
#define ID_BAR_CONTEXT 32780
#define ID_BAR_ADAPT 32781
#define ID_BAR_SETTINGS 32782
#define ID_BAR_FAST_FORWARD 32783
#define ID_BAR_FAST_REWIND 32784
#define ID_BAR_ABORT 32885
#define ID_BAR_SLEEPING 33002
#define ID_BAR_SPELLING 33003
#define IDS_SEPARATOR 32789

// The menu whose first submenu ends the toolbar's customise menu and is the bar's right-click menu.
#define IDR_BAR_MENU 129

// The control bar: its template, its help menu, its small icon and its splash pictures.
#define IDD_CTL_BAR 133
#define IDR_BAR_HELP_MENU 240
#define IDI_PRODUCT 128
#define IDB_SPLASH_START 160
#define IDB_SPLASH_CLOSE 230

// The bar's child controls.
#define IDC_BAR_LED 1001
#define IDC_BAR_LEVEL_METER 1002
#define IDC_BAR_TOOLBAR 1003

// The bar's commands beside its buttons.
#define ID_BAR_ABOUT 32771
#define ID_BAR_CLOSE 32772
#define ID_BAR_HIDE 32790
#define ID_BAR_RESTORE 32791
#define ID_BAR_RECORD2 32792
#define ID_BAR_PLAY2 32793
#define ID_BAR_COMMAND2 32794
#define ID_BAR_FORWARD2 32795
#define ID_BAR_BACKWARD2 32796
#define ID_BAR_WHAT_CAN_I_SAY 32797
#define ID_BAR_I_KNOW_IT 32798
#define ID_BAR_ABORT2 32799
#define ID_BAR_CLEAR 32800
#define ID_BAR_HELP_TOPICS 32802
#define ID_BAR_WHATS_THIS 32803
#define ID_BAR_TIP_OF_THE_DAY 32804
#define ID_BAR_USER_SETTINGS 32805
#define ID_BAR_SYSTEM_SETTINGS 32806
#define ID_BAR_ALTERNATIVE_FIRST 32809
#define ID_BAR_ALTERNATIVE_LAST 32818
#define ID_BAR_CONTEXT_FIRST 32819
#define ID_BAR_CONTEXT_LAST 32848
#define ID_BAR_USER_FIRST 32849
#define ID_BAR_USER_LAST 32878
#define ID_BAR_PLAY_START 33004
#define ID_BAR_PLAY_STOP 33005
#define ID_BAR_RECORD_START 33006
#define ID_BAR_RECORD_STOP 33007
#define ID_BAR_COMMAND_MODE_ON 33008
#define ID_BAR_COMMAND_MODE_OFF 33009
#define ID_BAR_SHOW_ALTERNATIVES 33010
#define ID_BAR_FORGET_POPUP 33011
#define ID_BAR_FORWARD_START 33012
#define ID_BAR_FORWARD_STOP 33013
#define ID_BAR_BACKWARD_START 33014
#define ID_BAR_BACKWARD_STOP 33015

// LED window: its tip strings (both lights off, VOR only, destination only, both on).
#define IDS_LED_BELOW_VOR_NO_DESTINATION 32880
#define IDS_LED_NO_DESTINATION 32881
#define IDS_LED_DESTINATION 32882
#define IDS_LED_ABOVE_VOR_DESTINATION 32883

// Toolbar: the button strips (16 and 256 colours) and the insert menu's button frame.
#define IDB_BUTTONS_16 157
#define IDB_BUTTONS_256 252
#define IDB_BUTTON_FRAME 158

// Tray icons, by state.
#define IDI_TRAY_COMMAND_BELOW_VOR 243
#define IDI_TRAY_COMMAND_ABOVE_VOR 244
#define IDI_TRAY_DICTATION_BELOW_VOR 245
#define IDI_TRAY_DICTATION_ABOVE_VOR 246
#define IDI_TRAY_SPELLING_BELOW_VOR 247
#define IDI_TRAY_SPELLING_ABOVE_VOR 248
#define IDI_TRAY_MICROPHONE_OFF 249
#define IDI_TRAY_PRODUCT 250
#define IDI_TRAY_SLEEPING 251

// Tip of the Day dialog.
#define IDD_TIP 234
#define IDB_TIP_PICTURE 231
#define IDC_TIP_TEXT 1028
#define IDC_TIP_NEXT 1029
#define IDC_TIP_FRAME 1030
#define IDC_TIP_STARTUP 1031
#define IDS_TIP_FIRST 32900
#define IDS_TIP_LAST 32955

// About box and its clip.
#define IDD_ABOUTBOX 220
#define IDC_ABOUT_VERSION 154
#define IDC_ABOUT_NAME 157
#define IDC_ABOUT_FRAME 169
#define IDR_ABOUT_CLIP 255

// Warning dialog.
#define IDD_WARNING 236
#define IDC_WARNING_DONT_SHOW 158
#define IDC_WARNING_ICON 167

// Pictures of the popups' owner-drawn items.
#define IDB_MENU_OTHER_USER_MALE 226
#define IDB_MENU_SYSTEM 227
#define IDB_MENU_OTHER_USER_FEMALE 228
#define IDB_MENU_OWN_USER_MALE 236
#define IDB_MENU_OWN_USER_FEMALE 237

#endif  // FRONTEND_APP_MERVALO_RESOURCES_H
