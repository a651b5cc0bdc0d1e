/*
 * Entry point for the host tests; passes the command line to the shared runner.
 */
#include "support/HostMain.h"

int main (int argc, char** argv)
{
    return morvane::host::runHostTests (argc, argv);
}
