// Resource ids of the application object's tests: the dialog standing for the bar, with one control.
#ifndef FRONTEND_APP_TESTS_CONTROL_APP_TEST_RESOURCES_H
#define FRONTEND_APP_TESTS_CONTROL_APP_TEST_RESOURCES_H

#define IDD_CONTROL_APP_TEST 300
#define IDC_CONTROL_APP_TEST_EDIT 1000

#endif  // FRONTEND_APP_TESTS_CONTROL_APP_TEST_RESOURCES_H
