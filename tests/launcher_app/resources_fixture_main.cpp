// A launcher linked with a resource set of the test's making. "theme": applies the dark theme and says
// whether the pictures were found (a broken theme ends the program first). "texts": makes each language
// current in turn and shows a few texts and what its translation file lists. "backdrop light|dark W H
// Y...": paints a backdrop of W by H in that scheme and shows the size of the grabbed picture in device
// pixels and the colour in the middle of each row Y.
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/app/window/backdrop.h"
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
    std::printf("background: %s\n", Theme::background(QSize(16, 16)).isNull() ? "none" : "picture");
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

void show_backdrop(QApplication &app, int count, char **words) {
    Theme::apply(app, std::strcmp(words[0], "dark") == 0);
    kesh::launcher::Backdrop backdrop;
    backdrop.resize(std::atoi(words[1]), std::atoi(words[2]));
    const QImage picture = backdrop.grab().toImage();
    std::printf("%dx%d\n", picture.width(), picture.height());
    for (int i = 3; i < count; ++i) {
        const int y = int(std::atoi(words[i]) * picture.devicePixelRatio());
        std::printf("%s: %s\n", words[i], qPrintable(picture.pixelColor(picture.width() / 2, y).name()));
    }
}

}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "theme") == 0) {
        show_theme(app);
    } else if (argc == 2 && std::strcmp(argv[1], "texts") == 0) {
        show_texts();
    } else if (argc >= 5 && std::strcmp(argv[1], "backdrop") == 0) {
        show_backdrop(app, argc - 2, argv + 2);
    } else {
        std::fprintf(stderr, "usage: %s theme|texts|backdrop light|dark W H Y...\n", argv[0]);
        return 2;
    }
    return 0;
}
