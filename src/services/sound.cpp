#include "services/sound.h"

namespace services {

namespace {
class Silent final : public Sound {
public:
    void play(std::string_view) override {}
    void play_loop(std::string_view) override {}
    void stop(std::string_view) override {}
    void pause_music(bool) override {}
};
std::unique_ptr<Sound>& installed() {
    static std::unique_ptr<Sound> s = std::make_unique<Silent>();
    return s;
}
} // namespace

Sound& sound() { return *installed(); }
void install_sound(std::unique_ptr<Sound> s) { installed() = s ? std::move(s) : std::make_unique<Silent>(); }

} // namespace services
