#pragma once
#include <optional>
#include <string>

namespace stage {

/// The host name of an absolute URL ("https://a.example:8443/x" gives
/// "a.example"), lower-cased; none when the URL does not parse or has no
/// host. Parsed by libcurl's URL parser, the same one that fetches it.
std::optional<std::string> urlHost(const std::string& url);

/// True when the URL's host is `domain` or a name below it ("shop.maker.example"
/// for "maker.example"), compared without case. A URL that does not parse, and
/// an empty domain, match nothing; a name that only contains the domain
/// ("maker.example.evil.example") is not below it.
bool urlIsOnDomain(const std::string& url, const std::string& domain);

}  // namespace stage
