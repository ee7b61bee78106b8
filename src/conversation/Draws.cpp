#include "conversation/Draws.h"

#include "stage/Random.h"

namespace conversation {

Waits drawWaits(int questionNumber, int contact, bool doubleSpeed) {
    Waits waits;
    waits.read = stage::Random::range(20, 60);
    if (doubleSpeed) waits.read /= 2;
    // Always drawn, even when a rule below replaces it, so the sequence of draws stays the same.
    waits.reply = waits.read + stage::Random::range(40, 120);
    if (questionNumber > 8) waits.reply = stage::Random::range(100, 300);
    if ((questionNumber + 1) % 5 == 0) waits.reply = waits.read + stage::Random::range(300, 400);
    if (contact == 2 || contact == 3 || contact == 4 || contact == 9) {
        waits.reply = static_cast<int>(waits.reply * 1.5);
    }
    if (doubleSpeed) waits.reply /= 2;
    return waits;
}

std::array<int, 3> drawAnswerOrder() {
    const int first = stage::Random::range(0, 2);
    int second = stage::Random::range(0, 2);
    while (second == first) second = stage::Random::range(0, 2);
    return {first, second, 3 - first - second};
}

}  // namespace conversation
