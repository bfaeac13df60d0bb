#pragma once
// The launcher's look: a light and a dark colour scheme and the art values from ":/launcher/theme.json",
// turned into the application palette and its one style sheet. Widgets take their look from the role
// they are given; icons are painted in the scheme last applied. A broken theme resource ends the program.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include "launcher/core/common/launcher_settings.h"

class QApplication;
class QWidget;

namespace kesh::launcher {

class Theme {
public:
    Theme() = delete;

    enum class Icon { Disc = 0, Ready = 1, Warning = 2, Folder = 3, Leaf = 4, Sun = 5, Moon = 6 };

    static constexpr const char *theme_resource = ":/launcher/theme.json";
    static constexpr const char *icon_resource = ":/launcher/icon.png";
    static constexpr const char *background_resource = ":/launcher/background.jpg";

    // The dynamic property the style sheet selects on, and its values.
    static constexpr const char *role_property = "role";
    static constexpr const char *primary_button = "primaryButton";
    static constexpr const char *secondary_button = "secondaryButton";
    static constexpr const char *link_button = "linkButton";
    static constexpr const char *title_label = "titleLabel";
    static constexpr const char *heading_label = "headingLabel";
    static constexpr const char *muted_label = "mutedLabel";
    static constexpr const char *footer_label = "footerLabel";
    static constexpr const char *separator = "separator";
    static constexpr const char *options_box = "optionsBox";
    static constexpr const char *card = "card";
    static constexpr const char *glass_panel = "glassPanel";
    // A plate of glass behind the words laid over the backdrop, which the picture's light parts would drown.
    static constexpr const char *hero_panel = "heroPanel";
    static constexpr const char *glass_button = "glassButton";
    static constexpr const char *release_notes = "releaseNotes";
    static constexpr const char *notes_panel = "notesPanel";
    static constexpr const char *notes_button = "notesButton";
    static constexpr const char *play_button = "playButton";
    static constexpr const char *hero_subtitle = "heroSubtitle";
    static constexpr const char *hero_detail = "heroDetail";
    static constexpr const char *top_bar = "topBar";
    static constexpr const char *top_bar_button = "topBarButton";
    static constexpr const char *brand_label = "brandLabel";
    static constexpr const char *status_bar = "statusBar";
    static constexpr const char *status_label = "statusLabel";
    static constexpr const char *banner_label = "bannerLabel";

    // Points.
    static constexpr int body_point_size = 10;
    static constexpr int title_point_size = 22;
    static constexpr int heading_point_size = 14;
    static constexpr int footer_point_size = 9;
    static constexpr double icon_stroke_ratio = 0.07;
    static constexpr int text_shadow_blur = 18;
    static constexpr int text_shadow_alpha = 170;

    static void set_role(QWidget *widget, const char *role);
    // System follows the desktop's colour scheme as it is now; a desktop that reports none is light.
    static bool resolve_dark(LauncherSettings::Theme preference);
    static void apply(QApplication &application, bool dark);
    static bool is_dark() { return dark_; }
    static QColor accent();
    // Square, `size` logical pixels, at the application's device pixel ratio.
    static QPixmap pixmap(Icon icon, int size);
    // The same, for the window's art (its top bar), which is dark in either scheme.
    static QPixmap art_pixmap(Icon icon, int size);
    static QIcon window_icon();
    static QPixmap app_icon(int size);
    // Scaled to cover `cover` device pixels, decoded at that size rather than its own; null when the picture
    // cannot be read.
    static QImage background(QSize cover);
    static void add_text_shadow(QWidget *widget);

private:
    static bool dark_;
};

}  // namespace kesh::launcher
