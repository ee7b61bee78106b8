// A shared library built the desktop way, for the phone library check to reject.
#include <string>

std::string fixtureGreeting(const std::string& name) { return "hello " + name; }
