// Placeholder until the parameters dialog lands.
#include "forms/forms.h"
namespace tarnell::forms {
void changegraphics(Viewer&, QWidget*) {}
}  // namespace tarnell::forms
