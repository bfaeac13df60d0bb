// A launcher linked with a resource set of the test's making. "theme": applies the dark theme and says
// whether the pictures were found (a broken theme ends the program first). "texts": makes each language
// current in turn and shows a few texts and what its translation file lists.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"

namespace {

using kesh::launcher::Theme;
namespace ui_text = kesh::launcher::ui_text;

void show_theme(QApplication &app) {
    Theme::apply(app, true);
    std::printf("applied\n");
    const bool leaf = Theme::app_icon(26).toImage() == Theme::pixmap(Theme::Icon::Leaf, 26).toImage();
    std::printf("icon: %s\n", leaf ? "leaf" : "picture");
    std::printf("background: %s\n", Theme::background().isNull() ? "none" : "picture");
}

void show_texts() {
    for (const char *code : {"de", "fr", "es", "ja"}) {
        ui_text::set_language(QString::fromLatin1(code));
        std::printf("%s: %s | %s | %s\n", qUtf8Printable(ui_text::language()),
                    qUtf8Printable(QString(ui_text::notice_title)), qUtf8Printable(QString(ui_text::notice_quit)),
                    qUtf8Printable(QString(ui_text::retry)));
        for (const auto &[key, text] : ui_text::translation(QString::fromLatin1(code))) {
            std::printf("  %s=%s\n", qUtf8Printable(key), qUtf8Printable(text));
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "theme") == 0) {
        show_theme(app);
    } else if (argc == 2 && std::strcmp(argv[1], "texts") == 0) {
        show_texts();
    } else {
        std::fprintf(stderr, "usage: %s theme|texts\n", argv[0]);
        return 2;
    }
    return 0;
}
