/*
 * Turns a JSON theme resource into the application's palette, style sheet and icons. The resource
 * is parsed at the first need of a colour or art value and kept for the process, so a bad colour
 * ends the program at that moment. apply() records the chosen scheme, sets the palette and fills
 * the markers of two sheet templates. pixmap() reads the recorded scheme, so pictures made before
 * a change of scheme have to be requested again. app_icon() and background() start from shipped
 * pictures instead and choose one by the pixels needed.
 */
#include "launcher/app/window/theme.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegularExpression>
#include <QStyleHints>
#include <QWidget>
#include <functional>
#include <iterator>

#include "launcher/app/window/launcher_resources.h"

namespace kesh::launcher {

// The scheme last given to apply(), light until then. pixmap() reads it without a lock, so both
// belong on the GUI thread.
bool Theme::dark_ = false;

namespace {

// One scheme's colours. A new colour needs a field here, a row in `kColorNames` and a member in
// both schemes of the theme file, or read_scheme() ends the program.
struct Colors {
    QColor window, surface, text, muted, primary, primary_hover, primary_text, secondary, secondary_border, link,
        separator, success, success_soft, warning, warning_soft, disc;
};

struct ColorName {
    const char *name;
    // A pointer to member lets one table serve both directions: read_scheme() writes through it
    // and base_sheet() reads through it, for either scheme.
    QColor Colors::*field;
};

// The names in "theme.json", in the order a scheme is read (the first bad one is the one reported).
constexpr ColorName kColorNames[] = {
    {"window", &Colors::window},
    {"surface", &Colors::surface},
    {"text", &Colors::text},
    {"muted", &Colors::muted},
    {"primary", &Colors::primary},
    {"primary_hover", &Colors::primary_hover},
    {"primary_text", &Colors::primary_text},
    {"secondary", &Colors::secondary},
    {"secondary_border", &Colors::secondary_border},
    {"link", &Colors::link},
    {"separator", &Colors::separator},
    {"success", &Colors::success},
    {"success_soft", &Colors::success_soft},
    {"warning", &Colors::warning},
    {"warning_soft", &Colors::warning_soft},
    {"disc", &Colors::disc},
};

struct PaletteRole {
    QPalette::ColorRole role;
    QColor Colors::*field;
};

// Several roles share a colour, so a scheme needs no value of its own for each role. Roles not
// listed here keep what a default QPalette gives them.
constexpr PaletteRole kPaletteRoles[] = {
    {QPalette::Window, &Colors::window},
    {QPalette::WindowText, &Colors::text},
    {QPalette::Base, &Colors::surface},
    {QPalette::AlternateBase, &Colors::secondary},
    {QPalette::Text, &Colors::text},
    {QPalette::Button, &Colors::secondary},
    {QPalette::ButtonText, &Colors::text},
    {QPalette::Highlight, &Colors::primary},
    {QPalette::HighlightedText, &Colors::primary_text},
    {QPalette::Link, &Colors::link},
    {QPalette::PlaceholderText, &Colors::muted},
    {QPalette::ToolTipBase, &Colors::surface},
    {QPalette::ToolTipText, &Colors::text},
};

struct Palette {
    Colors light;
    Colors dark;
    // Art values stay text because they are pasted into the sheet as they are: some are whole
    // colours, others bare components that go inside rgba().
    QHash<QString, QString> art;
};

struct PointSize {
    const char *name;
    int points;
};

// The sizes come from the class constants rather than the theme file, so both schemes lay text out
// alike. The names share the @ markers with the colours, and base_sheet() looks among the colours
// first, so a size mustn't take a colour's name.
constexpr PointSize kPointSizes[] = {
    {"body_point_size", Theme::body_point_size},
    {"title_point_size", Theme::title_point_size},
    {"heading_point_size", Theme::heading_point_size},
    {"footer_point_size", Theme::footer_point_size},
};

// The base sheet: @name is a colour of the applied scheme or one of the point sizes, {name} an art value.
// The boxes of check boxes and radio buttons keep their muted border when on, so they stand out from the
// dialog in both schemes; the style's own boxes do not in the dark one. The buttons of a dialog's button
// box get no icons: the style's icons are drawn for a light scheme and no other button has one.
constexpr const char *kBaseSheet = R"(
QWidget { color: @text; font-size: @body_point_size; }
QMainWindow { background: {window}; }
QDialog { background: @window; }
QStackedWidget, QStackedWidget > QWidget { background: transparent; }
QLabel[role="titleLabel"] { font-size: @title_point_size; font-weight: 700; }
QLabel[role="headingLabel"] { font-size: @heading_point_size; font-weight: 600; }
QLabel[role="mutedLabel"] { color: @muted; }
QLabel[role="footerLabel"] { color: @muted; font-size: @footer_point_size; }
QFrame[role="separator"] { background: @separator; max-height: 1px; min-height: 1px; border: none; }
QFrame[role="optionsBox"] { border: 1px solid @secondary_border; border-radius: 8px; }
QRadioButton { spacing: 10px; }
QRadioButton::indicator { width: 12px; height: 12px; border: 2px solid @muted; border-radius: 8px; background: @surface; }
QRadioButton::indicator:checked { background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 @primary, stop: 0.5 @primary, stop: 0.6 @surface, stop: 1 @surface); }
QRadioButton::indicator:disabled { border-color: @separator; background: @secondary; }
QRadioButton:disabled { color: @muted; }
QCheckBox { spacing: 10px; }
QCheckBox::indicator { width: 12px; height: 12px; border: 2px solid @muted; border-radius: 3px; background: @surface; }
QCheckBox::indicator:checked { background: @primary; image: url(:/launcher/check.png); }
QCheckBox::indicator:disabled { border-color: @separator; background: @secondary; }
QCheckBox:disabled { color: @muted; }
QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0; }
QPushButton[role="primaryButton"] { background: @primary; color: @primary_text; border: 2px solid transparent; border-radius: 6px; padding: 7px 20px; font-weight: 600; }
QPushButton[role="primaryButton"]:hover { background: @primary_hover; }
QPushButton[role="primaryButton"]:disabled { background: @secondary; color: @muted; }
QPushButton[role="secondaryButton"], QPushButton { background: @secondary; color: @text; border: 1px solid @secondary_border; border-radius: 6px; padding: 8px 18px; }
QPushButton[role="secondaryButton"]:hover, QPushButton:hover { border-color: @primary; }
QPushButton:focus { border-color: @primary; background: @surface; }
QPushButton[role="primaryButton"]:focus { border-color: @text; background: @primary; }
QComboBox:focus, QLineEdit:focus, QTreeWidget:focus { border-color: @primary; }
QPushButton[role="linkButton"] { background: transparent; border: 1px solid transparent; color: @link; padding: 4px; }
QPushButton[role="linkButton"]:focus { border: 1px dashed @link; }
QToolButton:focus { border: 1px dashed @muted; border-radius: 4px; }
QPushButton[role="linkButton"]:hover { text-decoration: underline; }
QLineEdit, QPlainTextEdit, QComboBox, QTreeWidget { background: @surface; color: @text; border: 1px solid @secondary_border; border-radius: 5px; padding: 5px; }
QProgressBar { background: @secondary; border: none; border-radius: 4px; height: 8px; text-align: center; color: transparent; }
QProgressBar::chunk { background: @primary; border-radius: 4px; }
QToolButton { background: transparent; border: none; color: @muted; padding: 4px 6px; }
QToolButton:hover { color: @text; }
QMenu { background: @surface; color: @text; border: 1px solid @secondary_border; }
QMenu::item:selected { background: @secondary; }
)";

// The art sheet, the same in both schemes but for {card}. rgba({button_rgb}, 36) takes the art value as
// its first three components.
constexpr const char *kArtSheet = R"(
QFrame[role="card"] { {card} border-radius: 16px; }
QWidget[role="topBar"], QWidget[role="statusBar"] { background: {bar}; }
QLabel[role="bannerLabel"] { background: {banner}; color: {text}; border: 2px solid {border}; border-radius: 8px; padding: 6px 14px; }
QLabel[role="heroSubtitle"] { color: {accent}; font-size: 15pt; font-weight: 700; }
QFrame[role="glassPanel"] { background: {glass}; border: 2px solid {border}; border-radius: 12px; }
QFrame[role="heroPanel"] { background: {glass}; border-radius: 12px; }
QPushButton[role="playButton"] { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 {play_top}, stop: 1 {play_bottom}); color: white; border: 2px solid {play_border}; border-top-color: {play_light}; border-radius: 8px; padding: 12px 28px; font-size: 18pt; font-weight: 800; }
QPushButton[role="playButton"]:hover { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 {play_hover_top}, stop: 1 {play_hover_bottom}); }
QPushButton[role="playButton"]:pressed { background: {play_bottom}; border-top-color: {play_border}; }
QPushButton[role="playButton"]:focus { border-color: {accent}; }
QPushButton[role="playButton"]:disabled { background: {play_disabled}; color: rgba(255, 255, 255, 140); border-color: transparent; }
QPushButton[role="glassButton"] { background: rgba({button_rgb}, 36); color: {text}; border: 2px solid {button_border}; border-radius: 8px; padding: 8px 12px; }
QPushButton[role="glassButton"]:hover { background: rgba({button_rgb}, 66); }
QPushButton[role="glassButton"]:focus { border-color: {accent}; }
QPushButton[role="glassButton"]:disabled { color: rgba({text_rgb}, 110); }
QLabel[role="brandLabel"] { color: {text}; font-size: 11pt; font-weight: 700; }
QLabel[role="statusLabel"] { color: rgba({text_rgb}, 200); font-size: 9pt; }
QToolButton[role="topBarButton"] { color: rgba({text_rgb}, 215); }
QToolButton[role="topBarButton"]:hover { color: {text}; }
QToolButton[role="topBarButton"]:focus { border: 1px dashed {accent}; }
QToolButton[role="topBarButton"][popupMode="2"] { padding-right: 16px; }
QToolButton[role="topBarButton"][popupMode="2"]::menu-indicator { subcontrol-origin: padding; subcontrol-position: center right; right: 4px; }
QLabel[role="heroDetail"] { color: rgba({text_rgb}, 215); }
QFrame[role="glassPanel"] QLabel { color: rgba({text_rgb}, 225); }
QFrame[role="notesPanel"] { background: {glass}; border: 1px solid rgba({accent_rgb}, 56); border-radius: 12px; }
QFrame[role="notesPanel"] QLabel { color: rgba({text_rgb}, 225); }
QPushButton[role="notesButton"] { background: rgba({button_rgb}, 26); color: rgba({text_rgb}, 230); border: 1px solid rgba({accent_rgb}, 90); border-radius: 8px; padding: 7px 18px; }
QPushButton[role="notesButton"]:hover { background: rgba({button_rgb}, 52); border-color: rgba({accent_rgb}, 140); color: {text}; }
QPushButton[role="notesButton"]:pressed { background: rgba({button_rgb}, 14); }
QPushButton[role="notesButton"]:focus { border-color: {accent}; }
QTextBrowser[role="releaseNotes"] { background: transparent; border: none; color: rgba({text_rgb}, 230); selection-background-color: {border}; font-size: 10.5pt; }
QFrame[role="notesPanel"] QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QFrame[role="notesPanel"] QScrollBar::handle:vertical { background: rgba({accent_rgb}, 110); border-radius: 3px; min-height: 30px; }
QFrame[role="notesPanel"] QScrollBar::handle:vertical:hover { background: rgba({accent_rgb}, 170); }
QFrame[role="notesPanel"] QScrollBar::add-line:vertical, QFrame[role="notesPanel"] QScrollBar::sub-line:vertical { height: 0; }
QFrame[role="notesPanel"] QScrollBar::add-page:vertical, QFrame[role="notesPanel"] QScrollBar::sub-page:vertical { background: transparent; }
)";

// The theme is part of the program: one that cannot be read or is incomplete ends it.
[[noreturn]] void fail(const QString &reason) { qFatal("%s: %s", Theme::theme_resource, qUtf8Printable(reason)); }

// Fills a scheme or doesn't return. A missing scheme reads as an empty object, so it is reported
// through its first colour: without "dark" the message says that dark.window isn't a color.
Colors read_scheme(const QJsonObject &theme, const QString &scheme) {
    const QJsonObject members = theme.value(scheme).toObject();
    Colors colors;
    for (const ColorName &color : kColorNames) {
        // A missing member, one that isn't a string and text that names no colour all end as an
        // invalid QColor, so the one check below covers the three cases.
        const QColor value = QColor::fromString(members.value(QLatin1String(color.name)).toString());
        if (!value.isValid()) {
            fail(QStringLiteral("%1.%2 isn't a color").arg(scheme, QLatin1String(color.name)));
        }
        colors.*color.field = value;
    }
    return colors;
}

Palette read_palette() {
    // Has to come before the open below, which looks for a path in the resources.
    ensure_launcher_resources();
    QFile file(QString::fromLatin1(Theme::theme_resource));
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("isn't in the launcher's resources"));
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Covers a failed parse too, since that gives a null document, which is no object either.
    if (!document.isObject()) {
        // Valid JSON of another kind leaves the parser without an error to tell.
        fail(error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("isn't a JSON object"));
    }
    const QJsonObject theme = document.object();
    Palette palette;
    palette.light = read_scheme(theme, QStringLiteral("light"));
    palette.dark = read_scheme(theme, QStringLiteral("dark"));
    const QJsonObject art = theme.value(QLatin1String("art")).toObject();
    // Art names aren't checked against a list here. One that is missing comes to light in art(),
    // when a sheet or a picture first asks for it.
    for (auto member = art.begin(); member != art.end(); ++member) {
        palette.art.insert(member.key(), member.value().toString());
    }
    return palette;
}

// The static is initialised by the first call and never changes afterwards, so the references that
// art() and scheme() hand out stay valid while the program runs. A change to the theme file's
// content needs a new start.
const Palette &palette() {
    static const Palette s_palette = read_palette();
    return s_palette;
}

// Returns a reference into the shared table and ends the program for an unknown name, so callers
// need no check of their own.
const QString &art(const QString &name) {
    const auto &values = palette().art;
    const auto found = values.constFind(name);
    if (found == values.cend()) {
        fail(QStringLiteral("art.%1 is missing").arg(name));
    }
    return *found;
}

// Takes the scheme as an argument instead of reading `dark_`, which lets art_pixmap() use the dark
// colours while the light scheme is applied.
const Colors &scheme(bool dark) { return dark ? palette().dark : palette().light; }

// Replaces every marker in one pass, so a value pasted in is never read as a marker itself.
QString fill(const QString &sheet, const QRegularExpression &marker, const std::function<QString(const QString &)> &value) {
    QString out;
    // Marks the end of the text already copied. In "color: @text;" the match runs from 7 to 12, so
    // the first 7 characters are copied, the value is added, and copying goes on at 12 with the
    // semicolon.
    qsizetype from = 0;
    for (auto matches = marker.globalMatch(sheet); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        out += QStringView(sheet).mid(from, match.capturedStart() - from);
        out += value(match.captured(1));
        from = match.capturedEnd();
    }
    // The text after the last marker; for a sheet without markers this is the whole sheet.
    out += QStringView(sheet).mid(from);
    return out;
}

QString fill_art(const QString &sheet, const QString &card) {
    // Only a name directly between braces matches. The braces of a rule have a space or a line
    // break inside them, as in "{ color: ...; }", and so pass through untouched; keep that spacing
    // when adding rules.
    static const QRegularExpression marker(QStringLiteral("\\{([a-z_]+)\\}"));
    // {card} is the one name that comes from the caller. Any other goes to art(), where an unknown
    // name ends the program.
    return fill(sheet, marker, [&](const QString &name) { return name == QLatin1String("card") ? card : art(name); });
}

QString base_sheet(const Colors &colors) {
    // The match takes the longest run of letters and underscores, so @primary_hover is looked up
    // whole and not as @primary with a tail. A marker therefore has to be followed by some other
    // character, such as a semicolon or a space.
    static const QRegularExpression marker(QStringLiteral("@([a-z_]+)"));
    const QString filled = fill(QString::fromLatin1(kBaseSheet), marker, [&](const QString &name) {
        for (const ColorName &color : kColorNames) {
            if (name == QLatin1String(color.name)) {
                // name() gives the form #rrggbb, without alpha, so a translucent colour has to be
                // an art value written as rgba().
                return (colors.*color.field).name();
            }
        }
        for (const PointSize &size : kPointSizes) {
            if (name == QLatin1String(size.name)) {
                // With 10 points the marker becomes "10pt". Points rather than pixels let the text
                // follow the screen's logical resolution.
                return QStringLiteral("%1pt").arg(size.points);
            }
        }
        // A name in neither table goes back into the sheet as it was, marker sign included.
        return QString(QLatin1Char('@') + name);
    });
    // The second pass resolves {window}, an art value and not the scheme's @window colour. The
    // base sheet has no {card}, hence the empty argument.
    return fill_art(filled, QString());
}

QString art_sheet(bool dark) {
    // The card is the one part of the art sheet that differs by scheme: glass with its border in
    // the dark one, paper with its own border in the light one. Both values go into a single arg()
    // call, so a percent sign and digit in the first can't be taken for the place of the second.
    const QString card = QStringLiteral("background: %1; border: 2px solid %2;")
                             .arg(art(QLatin1String(dark ? "glass" : "paper")),
                                  art(QLatin1String(dark ? "border" : "paper_border")));
    return fill_art(QString::fromLatin1(kArtSheet), card);
}

qreal device_ratio() {
    // Without a GUI application the cast gives null and the ratio is 1. With several screens Qt
    // reports the highest ratio among them, so a picture is sharp on the finest one and scaled
    // down on the others.
    const auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return application ? application->devicePixelRatio() : 1.0;
}

// One icon's painting, in logical coordinates 0 to size; lengths and points are fractions of size.
struct IconCanvas {
    // The painter and the colours are borrowed, so a canvas must not outlive the painted() call
    // that makes it.
    QPainter &painter;
    qreal size;
    qreal stroke;
    // The square inset by one stroke on each side. A pen paints half its width outside the line,
    // so an outline drawn along this frame stays inside the picture.
    QRectF frame;
    const Colors &colors;

    QPointF at(qreal x, qreal y) const { return {x * size, y * size}; }
    qreal length(qreal fraction) const { return fraction * size; }
    // Sets the pen alone. The brush stays as the last step left it, so a painter that wants an
    // outline without a fill clears the brush itself.
    void pen(const QColor &color, qreal width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) const {
        painter.setPen(QPen(QBrush(color), width, Qt::SolidLine, cap, join));
    }
    void fill_only(const QColor &color) const {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
    }
};

void paint_disc(const IconCanvas &c) {
    c.pen(c.colors.disc, c.stroke, Qt::SquareCap, Qt::BevelJoin);
    c.painter.setBrush(c.colors.surface);
    c.painter.drawEllipse(c.frame);
    c.painter.drawEllipse(c.at(0.5, 0.5), c.length(0.13), c.length(0.13));
    c.pen(c.colors.primary, 0.8 * c.stroke, Qt::RoundCap, Qt::BevelJoin);
    c.painter.setBrush(Qt::NoBrush);
    const qreal inset = c.length(0.12);
    // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock: the arc starts
    // at 30 degrees and spans 60, ending at the top. Its frame is inset by 0.12 of the size, which
    // puts it between the rim and the hole.
    c.painter.drawArc(c.frame.adjusted(inset, inset, -inset, -inset), 30 * 16, 60 * 16);
}

void paint_ready(const IconCanvas &c) {
    c.fill_only(c.colors.success_soft);
    c.painter.drawEllipse(c.frame);
    c.pen(c.colors.success, c.length(0.09), Qt::RoundCap, Qt::RoundJoin);
    c.painter.setBrush(Qt::NoBrush);
    const QPointF tick[] = {c.at(0.30, 0.52), c.at(0.44, 0.66), c.at(0.71, 0.37)};
    // Drawn as one polyline so that the round join applies at the bend; two separate lines would
    // have caps there instead.
    c.painter.drawPolyline(tick, int(std::size(tick)));
}

void paint_warning(const IconCanvas &c) {
    c.fill_only(c.colors.warning_soft);
    c.painter.drawEllipse(c.frame);
    c.pen(c.colors.warning, c.length(0.09), Qt::RoundCap, Qt::BevelJoin);
    c.painter.drawLine(c.at(0.5, 0.28), c.at(0.5, 0.56));
    // A point is painted as wide as the pen, and the round cap makes it a dot. At size 100 the dot
    // is 9 across, centred at 72 from the top.
    c.painter.drawPoint(c.at(0.5, 0.72));
}

void paint_folder(const IconCanvas &c) {
    c.pen(c.colors.muted, c.stroke, Qt::RoundCap, Qt::RoundJoin);
    c.painter.setBrush(Qt::NoBrush);
    QPainterPath outline(c.at(0.12, 0.28));
    for (const QPointF &corner :
         {c.at(0.40, 0.28), c.at(0.48, 0.36), c.at(0.88, 0.36), c.at(0.88, 0.78), c.at(0.12, 0.78)}) {
        outline.lineTo(corner);
    }
    // Closing the path, rather than drawing a line back to the start, gives the first corner the
    // same round join as the others.
    outline.closeSubpath();
    c.painter.drawPath(outline);
}

void paint_leaf(const IconCanvas &c) {
    c.fill_only(c.colors.success);
    // Two curves between the same tips, (0.18, 0.82) and (0.86, 0.14), form the two edges. The
    // second ends where the first began, so the fill has no straight closing edge.
    QPainterPath leaf(c.at(0.18, 0.82));
    leaf.cubicTo(c.at(0.10, 0.35), c.at(0.45, 0.12), c.at(0.86, 0.14));
    leaf.cubicTo(c.at(0.86, 0.55), c.at(0.62, 0.86), c.at(0.18, 0.82));
    c.painter.drawPath(leaf);
    // The vein takes the surface colour, so it looks cut out of the leaf where the icon lies on a
    // surface of that colour.
    c.pen(c.colors.surface, c.length(0.05), Qt::RoundCap, Qt::BevelJoin);
    c.painter.drawLine(c.at(0.22, 0.78), c.at(0.70, 0.30));
}

void paint_sun(const IconCanvas &c) {
    c.pen(c.colors.muted, c.stroke, Qt::RoundCap, Qt::BevelJoin);
    c.painter.setBrush(Qt::NoBrush);
    c.painter.drawEllipse(c.at(0.5, 0.5), c.length(0.18), c.length(0.18));
    // Eight rays, one for each 45 degrees. Each reaches from 0.30 to 0.40 of the size from the
    // centre, clear of the circle's radius of 0.18.
    for (int angle = 0; angle < 360; angle += 45) {
        // Saving and restoring around each ray keeps the moves and turns from adding up, so the
        // angle is always measured from the upright canvas.
        c.painter.save();
        c.painter.translate(c.at(0.5, 0.5));
        c.painter.rotate(angle);
        c.painter.drawLine(QPointF(0, c.length(0.30)), QPointF(0, c.length(0.40)));
        c.painter.restore();
    }
}

void paint_moon(const IconCanvas &c) {
    c.fill_only(c.colors.muted);
    QPainterPath disc;
    disc.addEllipse(c.at(0.46, 0.5), c.length(0.32), c.length(0.32));
    QPainterPath bite;
    bite.addEllipse(c.at(0.62, 0.40), c.length(0.26), c.length(0.26));
    // The bite is taken out of the shape itself, not painted over in a background colour, so
    // whatever lies behind the icon shows through.
    c.painter.drawPath(disc.subtracted(bite));
}

// By the value of Theme::Icon.
constexpr void (*kIconPainters[])(const IconCanvas &) = {paint_disc,    paint_ready, paint_warning, paint_folder,
                                                          paint_leaf,    paint_sun,   paint_moon};

constexpr int kWindowIconSizes[] = {16, 32, 64, 128, 256};

// The size is in logical pixels and the image holds size times ratio: 24 at a ratio of 1.5 gives
// 36 by 36 pixels. An icon value outside the painter table gives a transparent picture of the same
// size.
QPixmap painted(Theme::Icon icon, int size, const Colors &colors) {
    const qreal ratio = device_ratio();
    QImage image(int(size * ratio), int(size * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Must be set before the painter is opened, because the painter takes its scale from it; that
    // is what lets the icon functions work from 0 to size at any ratio.
    image.setDevicePixelRatio(ratio);
    const auto index = std::size_t(icon);
    // A size of zero makes a null image, which can't be painted on. The block also ends the
    // painter before the image is moved into the pixmap.
    if (index < std::size(kIconPainters) && !image.isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Small icons get at least 1.5 so that their lines don't fade. At size 24 with that
        // stroke, the frame runs from 1.5 to 22.5.
        const qreal stroke = std::max(Theme::icon_stroke_ratio * size, 1.5);
        const QRectF frame(stroke, stroke, size - 2 * stroke, size - 2 * stroke);
        kIconPainters[index](IconCanvas{painter, qreal(size), stroke, frame, colors});
    }
    return QPixmap::fromImage(std::move(image));
}

}  // namespace

// The sheets select widgets by this property. Qt doesn't match property selectors again when the
// property changes on a widget already styled, so set the role before the widget is first shown.
void Theme::set_role(QWidget *widget, const char *role) {
    widget->setProperty(role_property, QString::fromLatin1(role));
}

// Only answers the question and leaves `dark_` alone; the result takes effect once it is passed to
// apply(). The System case leaves the switch and asks the desktop, and an unknown scheme there
// counts as light.
bool Theme::resolve_dark(LauncherSettings::Theme preference) {
    switch (preference) {
    case LauncherSettings::Theme::Light:
        return false;
    case LauncherSettings::Theme::Dark:
        return true;
    case LauncherSettings::Theme::System:
        break;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    // Qt before 6.5 cannot say what the desktop's scheme is, which counts as no scheme: light.
    return false;
#endif
}

void Theme::apply(QApplication &application, bool dark) {
    // Recorded first, so widgets that react to the palette or sheet change below and ask for a
    // pixmap already get the new scheme's colours.
    dark_ = dark;
    const Colors &colors = scheme(dark);
    QPalette qt_palette;
    for (const PaletteRole &role : kPaletteRoles) {
        // Setting a brush without a colour group covers active, inactive and disabled alike, so
        // the disabled look has to come from the sheet's :disabled rules.
        qt_palette.setBrush(role.role, QBrush(colors.*role.field));
    }
    // Setting a style sheet styles every widget again, even with the sheet it already has. Each scheme's
    // sheet is made once: the start applies the look twice, and the toggle may come back to a scheme.
    static QString s_sheets[2];
    QString &sheet = s_sheets[dark ? 1 : 0];
    // Empty means not made yet. Keeping the text is sound because it depends on the scheme alone:
    // the theme and the templates don't change while the program runs.
    if (sheet.isEmpty()) {
        // The art sheet goes last because, between rules of equal weight, the later one wins.
        sheet = base_sheet(colors) + art_sheet(dark);
    }
    // Skips a palette that is already in place, since setting one sends change events through the
    // widgets.
    if (application.palette() != qt_palette) {
        application.setPalette(qt_palette);
    }
    if (application.styleSheet() != sheet) {
        application.setStyleSheet(sheet);
    }
}

QColor Theme::accent() { return QColor::fromString(art(QStringLiteral("accent"))); }

QPixmap Theme::pixmap(Icon icon, int size) { return painted(icon, size, scheme(dark_)); }

// The art is dark in both schemes, so what lies on it is painted in the dark scheme's colours.
QPixmap Theme::art_pixmap(Icon icon, int size) { return painted(icon, size, scheme(true)); }

// Holds several sizes so that the desktop can pick a near one for a title bar or a task switcher.
// The sizes are logical: at a ratio of 2 the entry for 16 carries 32 pixels.
QIcon Theme::window_icon() {
    QIcon icon;
    for (int size : kWindowIconSizes) {
        icon.addPixmap(app_icon(size), QIcon::Normal, QIcon::Off);
    }
    return icon;
}

namespace {

// The application picture's sides as shipped, smallest first: the largest is `Theme::icon_resource`.
constexpr int kIconSides[] = {16, 32, 64, 128, 256, 512};
// The backdrop's widths as shipped, smallest first: the largest is `Theme::background_resource`.
constexpr int kBackgroundWidths[] = {1208, 1672};

// The largest picture has a fixed resource name and the others carry their side: 32 gives
// ":/launcher/icon-32.png". A side added to the table needs a picture of that name.
QString icon_resource_of(int side) {
    return side == kIconSides[std::size(kIconSides) - 1] ? QString::fromLatin1(Theme::icon_resource)
                                                           : QStringLiteral(":/launcher/icon-%1.png").arg(side);
}

QString background_resource_of(int width) {
    return width == kBackgroundWidths[std::size(kBackgroundWidths) - 1]
               ? QString::fromLatin1(Theme::background_resource)
               : QStringLiteral(":/launcher/background-%1.jpg").arg(width);
}

}  // namespace

// Scales down from the next larger picture where it can. Size 16 at a ratio of 1.5 needs 24
// pixels, so the 32 picture is loaded and reduced; size 256 at a ratio of 3 needs 768, so the 512
// one is enlarged.
QPixmap Theme::app_icon(int size) {
    ensure_launcher_resources();
    const qreal ratio = device_ratio();
    const int pixels = int(size * ratio);
    // The smallest picture shipped that is at least as large as the one shown, else the largest.
    int side = kIconSides[std::size(kIconSides) - 1];
    for (int shipped : kIconSides) {
        if (shipped >= pixels) {
            side = shipped;
            break;
        }
    }
    QImage picture(icon_resource_of(side));
    // A picture that can't be loaded is replaced by the painted leaf in the current scheme's
    // colours, so the caller still gets an icon.
    if (picture.isNull()) {
        return pixmap(Icon::Leaf, size);
    }
    if (picture.width() != pixels) {
        picture = picture.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Set after scaling, so that the picture is shown at the logical size asked for.
    picture.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(picture));
}

// Takes the area in the pixels wanted and gives a picture that covers it with its proportions
// kept. One side may be longer than asked, and cropping is left to the caller. An empty area or an
// unreadable picture gives a null image.
QImage Theme::background(QSize cover) {
    ensure_launcher_resources();
    if (cover.isEmpty()) {
        return QImage();
    }
    // The smallest picture shipped that covers the area without being enlarged, else the largest.
    QImageReader reader;
    for (int width : kBackgroundWidths) {
        reader.setFileName(background_resource_of(width));
        const QSize own = reader.size();
        // The width test finds enlargement in either direction, as the proportions are kept. Were
        // the 1208 picture 680 high, an area of 1000 by 700 would need a width of about 1243, so
        // the loop would go on to 1672.
        if (own.isValid() && own.scaled(cover, Qt::KeepAspectRatioByExpanding).width() <= own.width()) {
            break;
        }
    }
    // After a break the reader holds the chosen picture, otherwise the last and largest. size()
    // asks for the dimensions without decoding the pixels, so the choice stays cheap.
    const QSize own = reader.size();
    if (!own.isValid()) {
        return QImage();
    }
    const QSize shown = own.scaled(cover, Qt::KeepAspectRatioByExpanding);
    if (shown != own) {
        // The JPEG reader decodes straight at a fraction of the picture, then smooths to the size asked.
        reader.setScaledSize(shown);
        reader.setQuality(100);
    }
    return reader.read();
}

// Gives text an edge against the picture behind it. The shadow falls straight down by 2, and the
// widget owns the effect, so nothing has to be freed here.
void Theme::add_text_shadow(QWidget *widget) {
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(text_shadow_blur);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, text_shadow_alpha));
    widget->setGraphicsEffect(shadow);  // deletes the effect it had
}

}  // namespace kesh::launcher
