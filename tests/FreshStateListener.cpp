// Every test starts from the state a fresh program has: new engine services (settings store,
// registries, screen, random source, log switch) and every static of the game put back. The
// whole suite can then run in one process, in any order and repeated.
#include <gtest/gtest.h>

#include "engine/Services.h"

namespace {

class FreshStateListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        engine::Services::Reset();
        engine::StaticState::ResetAll();
    }
};

// gtest_main runs the tests; the listener joins before it does.
const bool kListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
    return true;
}();

}  // namespace
