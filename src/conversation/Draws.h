#pragma once
#include <array>

// Every random draw of a conversation, all from the shared stage::Random
// generator, in a fixed order so that a seeded run repeats exactly.
namespace conversation {

struct Waits {
    int read = 0;   // seconds from the next answer to the read mark
    int reply = 0;  // seconds from the next answer to the next delivery
};

/// The waits drawn when message (or mail) `questionNumber` of `contact` is
/// delivered. Every fifth message gets a long pause, later messages a medium
/// one, contacts 2, 3, 4 and 9 write half again as slowly, and double speed
/// halves both waits.
Waits drawWaits(int questionNumber, int contact, bool doubleSpeed);

/// A uniformly drawn display order of the three answers: slot s shows script answer order[s].
std::array<int, 3> drawAnswerOrder();

}  // namespace conversation
