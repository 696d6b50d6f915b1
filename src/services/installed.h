#pragma once
// The one installed implementation of a service front, with a default until something else is
// installed (installing nothing puts the default back).
#include <memory>

namespace services {

template <class Front, class Default>
class Installed {
public:
    static Front& get() { return *slot(); }
    static void install(std::unique_ptr<Front> f) { slot() = f ? std::move(f) : std::make_unique<Default>(); }

private:
    static std::unique_ptr<Front>& slot() {
        static std::unique_ptr<Front> s = std::make_unique<Default>();
        return s;
    }
};

} // namespace services
