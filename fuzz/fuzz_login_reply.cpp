// The login server's answer comes from the network: any body must be parsed
// without harm, and only an integer number may reach the store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "monetisation/QUILP.h"
#include "stage/FileLookup.h"
#include "stage/HttpClient.h"
#include "stage/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Answers write the stored device number; keep it out of the user's folder.
    fuzz::storeInRunFolderQuietly("login");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto reply = QUILP::parseReply(body);

    // Answers that parse are applied by a fresh client, as on a new launch; the
    // rest are handed over too, where they must change nothing.
    QUILP* login = QUILP::getInstance();
    stage::HttpResponse response;
    response.succeeded = true;
    response.responseCode = 200;
    response.body = body;
    login->onHttpRequestCompleted(response);
    if (login->isLoggedIn() != reply.has_value()) std::abort();
    login->release();
    return 0;
}
