#pragma once
// A clean engine whose assets folder is a scratch folder the test writes tables into.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratch_fixture.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "tables/PlanentDataMaganer.h"

namespace tabletest {

class TableFixture : public orbit_test::ScratchFixture {
protected:
    void SetUp() override {
        ScratchFixture::SetUp();
        eng::world().random.reseed(20240301);
    }
    void TearDown() override {
        ScratchFixture::TearDown();
    }

    void write_table(const std::string& name, const std::string& xml) {
        write_asset("Xml/" + name + ".xml", xml);
    }
};

using orbit_test::table_xml;

} // namespace tabletest
