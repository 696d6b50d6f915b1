#pragma once
// The one owner of a planet's end and the next planet's arrival. The planet, the planet factory
// and the HUD tell it what happened; it keeps the phase, runs the steps that belong to no single
// object, and announces each step to whoever listens (the HUD, the launchers, the airship
// scheduler, later screens):
//
//   Fighting --killing hit--> Fallen --next pressed--> Leaving --old planet gone--> Arriving
//      ^                        |                                                      |
//      |                        +--stay pressed--> Kept (hits pay, the people stay)    |
//      |                        ^--------reopened-------'                              |
//      +--------------------------------- arrived ------------------------------------+
//
// One per battle scene, on the planet factory's object.
#include "engine/component.h"
#include "engine/signal.h"

namespace eng {
class Node;
}
class PlanetView;

class PlanetCycle : public eng::Component {
public:
    enum class Phase { Fighting, Fallen, Leaving, Arriving, Kept };
    static PlanetCycle* _instance;

    // ---- announced
    // A planet was destroyed in play, once per planet; true when no planet follows it.
    static eng::Signal<bool> fallen;
    // The success screen should be up: after a fall, on a restart at a fallen planet, and at
    // every hit on the fallen planet while the player has not moved on.
    static eng::Signal<bool> success_wanted;
    // All combat on the screen stops (the planet's StopAllDFAS), and starts again (a new planet
    // has arrived, or the player stays on the fallen one). The launchers and the airship
    // scheduler listen.
    static eng::Signal<> combat_stopped;
    static eng::Signal<> combat_resumed;
    // The player moved on: the fallen planet leaves.
    static eng::Signal<> leaving;
    // The next planet stands off screen with its new look (its body); it moves in shortly.
    static eng::Signal<eng::Node&> planet_made;
    // The next planet has arrived and combat is back: the ships the player's switches call,
    // the screens around it (skill buttons, the HUD's return to the battle).
    static eng::Signal<> arrived;
    // Chests: an illustrated chest of reward type 1 (a completed constellation, by its ID) or 2
    // (a planet look collected for the first time, by the look), its icon flying into the
    // chest bar from the world origin.
    static eng::Signal<int, int> GrantHandbookChest;
    // The rating pop-up should open (a fall at collection count 5, 8 or 11 while the player has
    // not rated).
    static eng::Signal<> CommentsWanted;

    // ---- told
    // The planet's hit points reached 0 (the planet-destroyed sequence).
    void Fall(PlanetView& planet);
    // The stored planet was already destroyed before the last exit.
    void Restore(PlanetView& planet);
    // A hit on the fallen planet.
    void HitWhileFallen();
    // The next-planet button. False when there is nothing to move on from.
    bool MoveOn();
    // The old planet has left the screen and the next one has been made.
    void PlanetMade(eng::Node& body);
    void Arrive();
    // The success screen was closed to stay on the fallen planet.
    void Stay();
    // The player asks for the success screen again after staying: combat stops as after the
    // fall and the screen is wanted again. False unless staying.
    bool Reopen();

    // The manual launcher is switched on here; everything else listens to combat_resumed.
    static void ResumeCombat();

    Phase phase() const { return phase_; }
    bool is_end() const { return is_end_; }
    // Planets destroyed in play this run (a restart on a fallen planet is not one).
    int planets_destroyed = 0;

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    static bool NoNextPlanet();
    // The fall's fragment and the planet's look go into the collection.
    void Collect(const PlanetView& planet);
    Phase phase_ = Phase::Fighting;
    bool is_end_ = false;
};
