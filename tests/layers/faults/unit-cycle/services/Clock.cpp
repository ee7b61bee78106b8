#include "services/Clock.h"

#include "services/Store.h"
