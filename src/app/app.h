#pragma once

namespace orbit {
// The whole command line: the game, the headless driver and the save tool.
int run_app(int argc, char** argv);
}
