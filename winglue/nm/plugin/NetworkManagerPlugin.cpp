// The NetworkManager back end as a plug-in: a program that does not want Qt and D-Bus mapped at
// every start loads this module on first use and asks it for the hooks.
#include "winglue/NetworkManagerPlugin.h"
#include "winglue/NetworkManagerDialup.h"

extern "C" __attribute__((visibility("default"))) void
dialmeter_network_manager_hooks_v1(winglue::NetworkManagerHooks* hooks) {
    *hooks = winglue::networkManagerHooks();
}
