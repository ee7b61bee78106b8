// Label texts come from language files that may be replaced or damaged: laying
// out any bytes in a Latin and a CJK font at any width must never crash, and
// cleaning invalid UTF-8 twice must change nothing the first pass left.
// corpus/text_layout/u_ffff once aborted inside libunibreak, which reads
// U+FFFF as its end mark, and flag_after_replaced_byte in it too: a flag's
// regional indicators after another character.
//
// Input: a width byte, a language byte, then the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "stage/Log.h"
#include "stage/TextLayout.h"

namespace {
std::shared_ptr<stage::Font> latin;
std::shared_ptr<stage::Font> cjk;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    stage::setLogSink([](const std::string&) {});
    // Debian's fonts (scripts/setup installs them); without them a stand-in font still lays out.
    latin = stage::Font::get("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24);
    cjk = stage::Font::get("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 24);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const float width = static_cast<float>(data[0]) * 4.0f;  // 0: hard breaks only
    static const char* const languages[] = {nullptr, "en", "ja", "zh"};
    const char* language = languages[data[1] % 4];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    (void)stage::layoutText(text, *latin, width, language);
    (void)stage::layoutText(text, *cjk, width, language);
    const std::string clean = stage::sanitizeUtf8(text);
    if (stage::sanitizeUtf8(clean) != clean) std::abort();
    return 0;
}
