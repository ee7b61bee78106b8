#include "stage/WebPageLoader.h"

#include <algorithm>
#include <cctype>

#include "stage/HttpClient.h"
#include "stage/Log.h"

namespace stage {
namespace {

constexpr std::size_t kMaxTitle = 200;

std::size_t findNoCase(const std::string& text, const std::string& lowerNeedle, std::size_t from) {
    auto at = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                          lowerNeedle.begin(), lowerNeedle.end(), [](char a, char b) {
                              return std::tolower(static_cast<unsigned char>(a)) == b;
                          });
    return at == text.end() ? std::string::npos : static_cast<std::size_t>(at - text.begin());
}

std::string decodeEntities(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& entity : kEntities) {
                const std::size_t length = std::char_traits<char>::length(entity.first);
                if (text.compare(i, length, entity.first) == 0) {
                    out += entity.second;
                    i += length;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

}  // namespace

std::string htmlTitle(const std::string& page) {
    std::size_t open = findNoCase(page, "<title", 0);
    if (open == std::string::npos) return {};
    std::size_t start = page.find('>', open);
    if (start == std::string::npos) return {};
    ++start;
    std::size_t end = findNoCase(page, "</title", start);
    if (end == std::string::npos) return {};
    std::string folded;
    for (std::size_t i = start; i < end; ++i) {
        const char c = std::isspace(static_cast<unsigned char>(page[i])) ? ' ' : page[i];
        if (c == ' ' && (folded.empty() || folded.back() == ' ')) continue;
        folded += c;
    }
    while (!folded.empty() && folded.back() == ' ') folded.pop_back();
    folded = decodeEntities(folded);
    // Cut on a character boundary, not inside a UTF-8 sequence.
    if (folded.size() > kMaxTitle) {
        std::size_t cut = kMaxTitle;
        while (cut > 0 && (static_cast<unsigned char>(folded[cut]) & 0xC0) == 0x80) --cut;
        folded.resize(cut);
    }
    return folded;
}

WebView::PageLoader httpPageLoader() {
    return [](WebView& view, const std::string& url) {
        HttpClient& client = HttpClient::instance();
        client.cancelAll(&view);  // the newer load wins
        // Other schemes fail in the client (it follows http and https only), a poll later.
        HttpRequest request;
        request.url = url;
        request.owner = &view;
        request.tag = "WebView";
        client.send(std::move(request), [&view](const HttpResponse& response) {
            if (!response.ok()) {
                log("web view: \"%s\" failed (%s)", view.url().c_str(), response.failure().c_str());
                view.failLoading();
                return;
            }
            view.setPageTitle(htmlTitle(response.body));
            view.finishLoading();
        });
    };
}

}  // namespace stage
