#pragma once
// Kivo_Vovo --check [--json] [DIR]: checks the installation in DIR (the
// Windows directory), or the one found as usual, and prints every fault.
// Runs without a display and without an application object.
#include <QString>

#include <cstdio>

namespace kivo {

// Checks the installation in directory (the Windows directory; empty: the
// one found as usual), writing the report to out, as JSON when json is set,
// or why the installation cannot be read to err. Returns the exit status: 0
// nothing wrong, 1 faults found, 2 the installation cannot be read.
int runCheckCommand(const QString &directory, bool json, std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace kivo
