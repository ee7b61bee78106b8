#pragma once
#include <cstdint>

// Where the house-ad icon sits; every value but Bottom acts as Top.
enum class Gravity : int32_t { Top = 0, Bottom = 1 };
