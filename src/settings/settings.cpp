// Placeholder until the settings file lands.
#include "settings/settings.h"
#include "viewer.h"
namespace tarnell {
void readsettings(Viewer&) {}
bool writesettings(Viewer&) { return false; }
std::string settingstext(const Viewer&) { return {}; }
void measuredevice(Viewer&) {}
}  // namespace tarnell
