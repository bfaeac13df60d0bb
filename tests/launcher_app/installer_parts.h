#pragma once
// An update installer for a test window's providers, over real downloads and the real host tools, which
// record their calls.

#include <memory>
#include <optional>

#include "launcher/app/services/update_installer.h"
#include "tests/support/fake_launcher_providers.h"

namespace kesh::test {

// Hands the next bundle of `fakes` an installer of `target` with the downloads and tools it uses; the
// tools stay the bundle's, reachable through the pointer returned.
inline RecordingTools *give_installer(FakeServices &fakes, std::optional<kesh::launcher::UpdateInstaller::Target> target) {
    auto downloads = std::make_unique<kesh::launcher::QtDownloadProvider>();
    auto tools = std::make_unique<RecordingTools>();
    RecordingTools *recording = tools.get();
    fakes.installer = std::make_unique<kesh::launcher::UpdateInstaller>(std::move(target), *downloads, *tools);
    fakes.downloads = std::move(downloads);
    fakes.tools = std::move(tools);
    return recording;
}

}  // namespace kesh::test
