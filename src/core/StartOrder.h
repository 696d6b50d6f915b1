#pragma once
// The first-frame order of the component classes, lowest first, in one list so the order
// between systems reads in one place. Classes of one rank start in creation order; a class not
// named here starts with the player state.
namespace StartOrder {
enum : int {
    // The tables other loaders and the player state read: planet, missile, airship, chest.
    Tables = -100,
    // The text table, login rewards, passed planets and the progression tables.
    Records = -90,
    // A planet body's look: after the passed-planet list, with the factory's looks ready.
    PlanetLook = -50,
    PlayerState = 0,
    // The overlord, galaxy-map and timed-buff managers load their save files before the planet
    // reads its population and the collection count.
    Progression = 2,
    PlanetFactory = 5,
    // The planet: after the factory, before the launchers and the HUD.
    Planet = 10,
    // The planet's people: after its look and its row's hit points.
    Population = 11,
    // The auto launchers' manager: after the planet (the offline settlement counts its people),
    // before the HUD, whose first frame settles the offline revenue with these launchers.
    Launchers = 12,
    HudElements = 15,
    Hud = 20,
    AirshipScheduler = 20,
    ManualLauncher = 25,
    Missile = 30,
    Decorations = 30,
    AutoLauncher = 35,
};
} // namespace StartOrder
