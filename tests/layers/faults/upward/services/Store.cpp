#include "screens/Menu.h"
