#pragma once
#include <string>

namespace conversation {

/// Hands the host a share of the capture saved as `fileName` in the writable
/// path: the app name as title, one of four descriptions (drawn from the shared
/// generator, so seeded runs repeat) with the closing line and the hashtag,
/// the share link, and the picture; then opens the host's share sheet.
void shareScreenCapture(const std::string& fileName);

}  // namespace conversation
