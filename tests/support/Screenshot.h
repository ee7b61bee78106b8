#pragma once
#include <string>

namespace support {

/// The folder screenshots of the screens go to: <build>/screenshots/.
std::string screenshotFolder();

/// True when the build has made the sample content (pictures and language files) in <build>/resources.
bool sampleContentBuilt();

/// Draws the running scene at the view's frame size into screenshotFolder() + name
/// and prints the path; a test failure when it cannot.
void saveScreenshot(const std::string& name);

}  // namespace support
