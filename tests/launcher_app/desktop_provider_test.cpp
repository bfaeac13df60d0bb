// The desktop provider hands folders and web addresses to the desktop's opener: here a stub "xdg-open"
// found first on the search path, which records what it was given; without one it says it opened nothing.

#include <QDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "launcher/app/services/desktop_provider.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/stub_script.h"
#include "tests/support/temp_dir.h"

using kesh::test::TempDir;
namespace fs = std::filesystem;

TEST(DesktopProvider, FoldersOpenAsFileAddressesAndWebAddressesAsThemselves) {
    const TempDir root;
    fs::create_directories(root / "bin");
    kesh::test::write_stub_script(root / "bin" / "xdg-open", "echo \"$@\" >> \"$(dirname \"$0\")/../opened\"\n");
    const kesh::test::ScopedEnv path("PATH", ((root / "bin").string() + ":" + std::getenv("PATH")).c_str());
    kesh::test::test_application();

    kesh::launcher::SystemDesktopProvider desktop;
    desktop.open_folder(QStringLiteral("/media/Jeux vidéo/saves"));
    ASSERT_TRUE(kesh::test::run_events_until([&] { return fs::exists(root / "opened"); }));
    desktop.open_url(QStringLiteral("https://example.org/owner/name/issues/new?title=A%20crash"));
    ASSERT_TRUE(kesh::test::run_events_until([&] {
        return kesh::test::read_text(root / "opened").find('\n') != kesh::test::read_text(root / "opened").rfind('\n');
    }));
    EXPECT_EQ("file:///media/Jeux%20vid%C3%A9o/saves\nhttps://example.org/owner/name/issues/new?title=A%20crash\n",
              kesh::test::read_text(root / "opened"));
}

// With no opener on the search path and no browser named, both say they could not open anything.
TEST(DesktopProvider, WithoutAnOpenerNothingOpensAndItSaysSo) {
    const TempDir root;
    fs::create_directories(root / "bin");
    const kesh::test::ScopedEnv path("PATH", (root / "bin").c_str());
    const kesh::test::ScopedEnv browser("BROWSER", nullptr);
    const kesh::test::ScopedEnv default_browser("DEFAULT_BROWSER", nullptr);
    kesh::test::test_application();

    kesh::launcher::SystemDesktopProvider desktop;
    EXPECT_FALSE(desktop.open_url(QStringLiteral("https://example.org/owner/name/issues/new")));
    EXPECT_FALSE(desktop.open_folder(QStringLiteral("/media/saves")));
}
