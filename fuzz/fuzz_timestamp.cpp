// Any stored text as a message time stamp: parsing, advancing by any wait and
// formatting again must never crash or loop.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "conversation/TimeStamp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < sizeof(int64_t)) return 0;
    int64_t seconds = 0;
    std::memcpy(&seconds, data, sizeof seconds);
    const std::string text(reinterpret_cast<const char*>(data) + sizeof seconds, size - sizeof seconds);
    if (auto fields = conversation::parseStamp(text)) {
        // The game's waits are at most a day; bound the fuzzed amount to keep runs short.
        conversation::formatStamp(conversation::addSeconds(*fields, seconds % (400LL * 86400)));
    }
    return 0;
}
