// Placeholder until the batch print form lands.
#include "forms/forms.h"
namespace tarnell::forms {
void filebatch(Viewer&, QWidget*) {}
}  // namespace tarnell::forms
