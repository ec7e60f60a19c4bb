// Placeholder until the generator lands.
#include "synth/synth.h"
namespace tarnell::synth {
bool write(const Options&, const std::string&, std::string* reason) {
  if (reason) *reason = "not built yet";
  return false;
}
}  // namespace tarnell::synth
