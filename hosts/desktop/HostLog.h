#pragma once
#include <cstddef>
#include <string>

#include "HostOptions.h"

// What the host prints. Results (tree dumps, stored keys, written pictures) go
// to standard output, the log to standard error; every line is flushed as it is
// written, so the two streams stay in the order things happened even when they
// are sent to one file.
namespace desktop {

/// Takes over the engine's log: lines above `level` are dropped, a line
/// already shown is counted instead of shown again.
void installHostLog(LogLevel level);
/// Gives the engine's log back, first saying how many repeated lines were held back.
void uninstallHostLog();

/// The level of one line of the game's log: news such as a contact's arrival is
/// info, everything else a problem (warn). Trace lines come as the engine's
/// debug lines, which only --log-level debug switches on.
LogLevel levelOfGameLine(const std::string& line);

/// The longest part of a line the log shows.
inline constexpr size_t kMaxLineBytes = 300;
/// A line as the log shows it: control bytes (a NUL, a line break) as \xNN,
/// and a line longer than kMaxLineBytes cut with the count of what was left out.
std::string printableLine(const std::string& text);

/// A line of the host's own on standard error, shown at `level` or above.
void hostLine(LogLevel level, const std::string& text);
/// Text on standard output, as it is.
void hostOutput(const std::string& text);

}  // namespace desktop
