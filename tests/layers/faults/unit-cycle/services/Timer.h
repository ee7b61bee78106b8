#pragma once
#include "services/Store.h"
