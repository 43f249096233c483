/*
 * Checks that FileExists answers false for a path that does not exist.
 */
#include <gtest/gtest.h>
#include "engine/Files.h"
TEST(Files, Placeholder) { EXPECT_FALSE(engine::FileExists("/nonexistent/file")); }
