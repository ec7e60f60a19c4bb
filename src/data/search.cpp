// Placeholder until the record search lands.
#include "data/search.h"
#include "viewer.h"
namespace tarnell {
void editsear_load(Viewer&, EditsearState&) {}
void editsear_search(Viewer&, EditsearState&) {}
void editsear_stopdone(EditsearState&) {}
}  // namespace tarnell
