#pragma once
// What several benchmarks share: the median of their own timings, a message
// seam that counts the boxes instead of showing them, and pointing a list of
// program-wide values at a built installation.
#include "catalogue/Kivo_List.h"
#include "platform/Messages.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kivo::bench {

// The median of the values; 0 when there are none.
inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Counts the boxes instead of showing them.
class CountingMessages final : public kivo::MessageSeam {
  public:
    void information(const QString &) override { ++boxes; }
    bool confirm(const QString &) override { return ++boxes, false; }
    void errorReport(const QString &) override { ++boxes; }
    int boxes = 0;
};

// Points k at the installation, as finding it at start does, with the wagon
// directory listed by its mask; the catalogue is built by the caller.
inline void pointAtInstallation(kivo::KivoList &k, const kivo::fixtures::InstallationBuilder &inst) {
    k.start.SystemRootDir = inst.systemRoot();
    k.start.DataDir = inst.dataDir();
    k.start.DataDirExists = true;
    k.FileListBox2.Directory = k.WagonDir();
    k.FileListBox2.Mask = "*.wgn";
}

} // namespace kivo::bench
