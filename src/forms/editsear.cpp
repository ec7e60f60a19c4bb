// Placeholder until the search dialog lands.
#include "forms/forms.h"
namespace tarnell::forms {
void filesearch(Viewer&, QWidget*) {}
}  // namespace tarnell::forms
