#pragma once
// Kivo_Vovo --check [--json] [DIR]: checks the installation in DIR (the
// Windows directory), or the one found as usual, and prints every fault.
// Runs without a display and without an application object.
#include <QByteArray>
#include <QList>

#include <cstdio>

namespace kivo {

// True when args (after the program name) ask for the check.
bool isCheckCommand(const QList<QByteArray> &args);

// Runs the check that args ask for, writing the report to out and any
// complaint about the arguments or the installation to err. Returns the exit
// status: 0 nothing wrong, 1 faults found, 2 the installation cannot be read
// or the arguments are wrong.
int runCheckCommand(const QList<QByteArray> &args, std::FILE *out = stdout, std::FILE *err = stderr);

} // namespace kivo
