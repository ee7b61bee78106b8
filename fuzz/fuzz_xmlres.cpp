// Any bytes as an XML table: parsing and reading every shape must never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/XmlRes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SampleRes sample;
    sample.loadXMLText(std::string(reinterpret_cast<const char*>(data), size));
    split(std::string(reinterpret_cast<const char*>(data), size), ',');
    return 0;
}
