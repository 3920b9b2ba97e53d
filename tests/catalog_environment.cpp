// Every test sees the picture catalogue, as the game does once its platform has started: some
// call game functions that read it without making a platform first.
#include <gtest/gtest.h>

#include "platform/asset_dir.h"

namespace {

struct CatalogEnvironment : ::testing::Environment {
    void SetUp() override { eco::load_catalog(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new CatalogEnvironment);

}  // namespace
