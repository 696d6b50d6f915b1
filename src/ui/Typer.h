#pragma once
// The dialog's typewriter: one character every `speed` frames; a tap while typing drops the
// pace to one a frame. When the text is out the next button shows and blinks, and the mask
// takes presses again.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

class Typer : public eng::Component {
public:
    eng::Ref<eng::Node> text, next_button, mask;
    std::string nextButton_1 = "UI/Guide/next_1", nextButton_2 = "UI/Guide/next_2";
    int speed = 5;
    bool running = false;

    void StartTyper(const std::string& s);
    void update(float dt) override;
    const std::string& typed() const { return typed_; }
    size_t pending() const { return pending_.size() - next_; }

private:
    void set_mask(bool on);
    std::vector<std::string> pending_; // UTF-8 characters still to type
    size_t next_ = 0;
    std::string typed_;
    long frames_ = 0;
    float blink_ = 0.0f;
};
