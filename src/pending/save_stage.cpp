// Stand-in until the run's globals are declared: every save folds an empty story run.
#include "frame/save.h"

RunTotals CurrentRunTotals() { return RunTotals{}; }
