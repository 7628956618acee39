// The whole solved game as a recorded stream: the twenty target motifs placed from slot
// 21 down to slot 2, so that the last press, on slot 2, starts the song from its first
// slot; then the song plays through to the end of its last fragment.
#pragma once

namespace trivelo {

class Game;
class HeadlessHost;
class InvariantChecker;
class StreamObserver;

void placeTargetArrangement(Game& game, HeadlessHost& host, StreamObserver& observer,
    InvariantChecker* checker = nullptr);

// Ticks until no fragment player plays; returns the ticks run.
long playUntilSilent(Game& game, HeadlessHost& host, StreamObserver& observer);

} // namespace trivelo
