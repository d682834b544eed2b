// The background picture's description is resources/background_marks.h; this name stays for the
// process-level tests that still include it from here.
#pragma once

#include "../../resources/background_marks.h"
