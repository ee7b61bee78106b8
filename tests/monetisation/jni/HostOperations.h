#pragma once
#include <functional>
#include <string>
#include <vector>

#include "monetisation/CommonFunction.h"

// One bridge operation that calls the host, and the host call it must produce
// as the test host records it: name(arg, arg) with texts in quotes.
struct HostOperation {
    const char* name;
    std::function<void(CommonFunction&)> call;
    const char* expectedHostCall;
};

// Every operation of the bridge that has a host method.
const std::vector<HostOperation>& hostOperations();
