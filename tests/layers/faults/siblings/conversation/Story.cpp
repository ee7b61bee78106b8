#include "monetisation/Banner.h"
