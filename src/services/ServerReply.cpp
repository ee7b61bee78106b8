#include "services/ServerReply.h"

namespace serverreply {

bool parseObject(const std::string& body, rapidjson::Document& document) {
    if (body.size() > kMaxBodyBytes) return false;
    document.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    return !document.HasParseError() && document.IsObject();
}

bool isAnswer(const stage::HttpResponse& response) { return response.succeeded && response.responseCode == 200; }

}  // namespace serverreply
