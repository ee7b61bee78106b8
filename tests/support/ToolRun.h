#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

// Runs a built tool as a writer does, through the shell, and keeps what it
// printed (standard output and error together) and its exit code.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

/// The shell command of runTool. `program` is a file in the build's bin folder; `arguments` are passed as
/// written (quote paths yourself). The program's path is quoted here, so a
/// checkout whose path holds a space still works. A cross build's program
/// starts through its emulator.
inline std::string toolCommand(const std::string& program, const std::string& arguments) {
    const std::string emulator = VELVETINE_TOOL_EMULATOR;
    return (emulator.empty() ? "" : "'" + emulator + "' ") + "'" + std::string(VELVETINE_BIN_DIR) + "/" + program +
           "' " + arguments + " 2>&1";
}

inline ToolRun runTool(const std::string& program, const std::string& arguments) {
    const std::string command = toolCommand(program, arguments);
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
