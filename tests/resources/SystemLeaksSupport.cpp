#include "support/SystemLeakSuppressions.h"
