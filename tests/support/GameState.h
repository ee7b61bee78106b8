#pragma once

namespace support {

/// Tears down every game singleton in one order, so no test inherits another's
/// state (the cloud document, the login, the build settings, the consent
/// answer, listeners, host callbacks): the scenes and HTTP replies first, as
/// they point into the services; then the context and the managers built on
/// the services; then the services; the settings and the host bridge last.
/// The next getInstance() of each builds a fresh one. The engine's own state
/// (store, search paths, clock) is resetEngineState()'s.
void resetGameState();

}  // namespace support
