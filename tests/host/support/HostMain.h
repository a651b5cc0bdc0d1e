#pragma once

namespace morvane::host
{
// The body of a host test program's main: a private HOME, the framework, every test.
int runHostTests (int argc, char** argv);
} // namespace morvane::host
