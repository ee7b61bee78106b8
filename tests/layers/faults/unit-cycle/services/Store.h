#pragma once
#include "services/Clock.h"
