// One application object for every widget test.
#include "ui/configurator_application.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class TQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The application object keeps referring to argc and argv, so they must outlive SetUp().
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        FApp = std::make_unique<kt2::TConfiguratorApplication>(argc, argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<kt2::TConfiguratorApplication> FApp;
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// environment and deletes it.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace
