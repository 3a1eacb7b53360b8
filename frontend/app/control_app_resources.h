// Resource ids of the front-end application object: its accelerator table and the command it gives.
#ifndef FRONTEND_APP_CONTROL_APP_RESOURCES_H
#define FRONTEND_APP_CONTROL_APP_RESOURCES_H

#define IDR_CONTROL_APP_ACCELERATORS 241
#define ID_HELP_WHATS_THIS 32803

#endif  // FRONTEND_APP_CONTROL_APP_RESOURCES_H
