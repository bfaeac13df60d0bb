#pragma once
// The window on the Ready page of the NTSC-J edition, as the play and saves tests start from it, and
// the edition's default save folder.

#include <QString>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "tests/launcher_app/install_scene.h"

namespace kesh::test {

// Both editions set up, the NTSC-J one active; the window started on the Ready page.
inline void start_ready(InstallScene &scene) {
    scene.set_up_both(shelf().jp);
    scene.start();
    scene.finish();
    ASSERT_EQ(InstallScene::Page::Ready, scene.page());
}

inline std::filesystem::path default_save_root(const InstallScene &scene) {
    return scene.home.paths().default_save_root("jp");
}

inline std::string utf8(const QString &value) { return value.toStdString(); }

}  // namespace kesh::test
