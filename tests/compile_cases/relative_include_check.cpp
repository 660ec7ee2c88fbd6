// Planted in a layer on top of units: a header of a layer above, named by a
// path that climbs out of this folder, would be found beside this file
// before any view. The layer must not build.
#include "../../src/store/measurement_set.h"
