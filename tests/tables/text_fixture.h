#pragma once
// A clean engine over scratch assets and data folders, a test save key, captured log lines.
// Shared by the text-table, sign-in reward and passed-planet tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_fixture.h"
#include "core/RSAEncryption.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/world.h"

namespace texttest {

using DataFixture = orbit_test::ScratchFixture;

} // namespace texttest
