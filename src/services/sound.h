#pragma once
// The one way game code makes a sound. Clips are named by the game's sound kinds; what plays
// them (the mixer, nothing in a test) is installed below the game.
#include <memory>
#include <string_view>

namespace services {

class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(std::string_view clip) = 0;      // a one-shot effect
    virtual void play_loop(std::string_view clip) = 0; // an effect that loops until stopped
    virtual void stop(std::string_view clip) = 0;
    virtual void pause_music(bool paused) = 0;
};

// The installed sound; a silent one until something is installed.
Sound& sound();
void install_sound(std::unique_ptr<Sound> s);

} // namespace services
