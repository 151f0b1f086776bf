// The one policy for a test prerequisite that not every machine has, as tests/e2e/prerequisites.py
// holds it for the tests in Python: under CI (the variable CI set) a missing package is a failure
// that names it, elsewhere a skip that names it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

// In a test's body: ends it unless `present`; `what` says which part of `package` is missing.
#define TAVRUNE_REQUIRE_PACKAGE(present, package, what)                                                    \
    do {                                                                                                   \
        if (!(present)) {                                                                                  \
            if (std::getenv("CI"))                                                                         \
                FAIL() << "needs the package " << (package) << " (" << (what)                              \
                       << " is missing); under CI every test prerequisite must be installed";              \
            GTEST_SKIP() << "needs the package " << (package) << " (" << (what)                            \
                         << " is missing; scripts/install-deps test installs it)";                         \
        }                                                                                                  \
    } while (false)
