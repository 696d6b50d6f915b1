#include "app/app.h"

#include <cstdio>

namespace orbit {
int run_app(int, char**) {
    std::puts("orbitstrike " ORBIT_VERSION);
    return 0;
}
} // namespace orbit
