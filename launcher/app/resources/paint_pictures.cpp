// Paints the launcher's two pictures while the program is built, so the tree holds no picture files, each at
// the sizes the launcher shows it, so that it decodes no more than it shows: the application picture
// (painted at 1024 x 1024 with alpha) as "icon.png" at 512 x 512, its largest window icon at twice the pixel
// ratio, and "icon-N.png" at the smaller window icon sides N; the window's backdrop (painted at 1672 x 941
// without alpha) as the JPEG "background.jpg" and, at the size that covers the window as it first opens,
// "background-1208.jpg"; and the check mark of a ticked check box, "check.png", white on nothing, which
// the style sheet lays over the box's primary colour. usage: paint_pictures OUTPUT_FOLDER
#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kIconSide = 1024;
constexpr int kShippedIconSide = 512;
constexpr int kSmallIconSides[] = {16, 32, 64, 128, 256};
constexpr int kFirstBackgroundWidth = 1208;
constexpr int kBackgroundQuality = 92;
constexpr int kBackgroundWidth = 1672;
constexpr int kBackgroundHeight = 941;
// Drawn into a box of 12 logical pixels, so at twice that it stays sharp on a screen of ratio 2 or less.
constexpr int kCheckSide = 32;

// A rounded crown of leaves made of overlapping discs, lighter towards the top.
void paint_crown(QPainter &p, QPointF centre, qreal radius, QColor dark, QColor light) {
    constexpr struct {
        qreal dx, dy, r;
    } kLobes[] = {{0, -0.35, 0.55}, {-0.55, -0.05, 0.5}, {0.55, -0.05, 0.5}, {-0.3, 0.3, 0.45},
                  {0.3, 0.3, 0.45}, {0, 0.05, 0.6}};
    for (const auto &lobe : kLobes) {
        const QPointF at = centre + QPointF(lobe.dx * radius, lobe.dy * radius);
        QRadialGradient shade(at - QPointF(0, lobe.r * radius * 0.4), lobe.r * radius * 1.2);
        shade.setColorAt(0, light);
        shade.setColorAt(1, dark);
        p.setBrush(shade);
        p.drawEllipse(at, lobe.r * radius, lobe.r * radius);
    }
}

void paint_trunk(QPainter &p, QPointF foot, qreal height, qreal width, QColor colour) {
    QPainterPath trunk(foot + QPointF(-width * 0.9, 0));
    trunk.cubicTo(foot + QPointF(-width * 0.45, -height * 0.2), foot + QPointF(-width * 0.4, -height * 0.7),
                  foot + QPointF(-width * 0.3, -height));
    trunk.lineTo(foot + QPointF(width * 0.3, -height));
    trunk.cubicTo(foot + QPointF(width * 0.4, -height * 0.7), foot + QPointF(width * 0.45, -height * 0.2),
                  foot + QPointF(width * 0.9, 0));
    trunk.closeSubpath();
    p.setBrush(colour);
    p.drawPath(trunk);
}

QImage paint_icon() {
    QImage image(kIconSide, kIconSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF centre(kIconSide / 2.0, kIconSide / 2.0);

    QRadialGradient sky(centre - QPointF(0, 160), 460);
    sky.setColorAt(0, QColor("#fdf3d6"));
    sky.setColorAt(1, QColor("#c9dba6"));
    p.setBrush(sky);
    p.drawEllipse(centre, 440, 440);

    // The ground, clipped to the disc.
    QPainterPath disc;
    disc.addEllipse(centre, 440, 440);
    p.save();
    p.setClipPath(disc);
    p.setBrush(QColor("#6e9a4a"));
    p.drawEllipse(QPointF(centre.x(), centre.y() + 620), 620, 330);
    p.restore();

    paint_trunk(p, QPointF(centre.x(), centre.y() + 330), 420, 110, QColor("#7a5634"));
    paint_crown(p, QPointF(centre.x(), centre.y() - 120), 250, QColor("#3c5e28"), QColor("#7aa854"));

    // A ring with small blossoms around it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor("#8a6a42"), 44));
    p.drawEllipse(centre, 462, 462);
    p.setPen(QPen(QColor("#c9a86a"), 12));
    p.drawEllipse(centre, 462, 462);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        const qreal angle = i * std::numbers::pi / 6 + std::numbers::pi / 12;
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * 462;
        p.setBrush(QColor(i % 2 ? "#f5eedf" : "#e8c987"));
        p.drawEllipse(at, 26, 26);
        p.setBrush(QColor("#a85a0e"));
        p.drawEllipse(at, 9, 9);
    }
    return image;
}

QImage paint_background() {
    QImage image(kBackgroundWidth, kBackgroundHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    QLinearGradient sky(0, 0, 0, kBackgroundHeight * 0.7);
    sky.setColorAt(0, QColor("#4f86c6"));
    sky.setColorAt(1, QColor("#dfeaf0"));
    p.fillRect(image.rect(), sky);

    // Soft clouds.
    p.setBrush(QColor(255, 255, 255, 150));
    for (const QPointF at : {QPointF(300, 160), QPointF(380, 140), QPointF(460, 170), QPointF(1100, 110),
                             QPointF(1180, 95), QPointF(1250, 120)}) {
        p.drawEllipse(at, 90, 38);
    }

    // Three rows of hills, farther ones paler.
    const struct {
        qreal base, swell, phase;
        const char *colour;
    } kHills[] = {{560, 50, 0.3, "#9cb98a"}, {650, 70, 1.7, "#7aa05a"}, {760, 60, 3.1, "#5a873d"}};
    for (const auto &hill : kHills) {
        QPainterPath land(QPointF(0, kBackgroundHeight));
        for (int x = 0; x <= kBackgroundWidth; x += 8) {
            const qreal t = qreal(x) / kBackgroundWidth;
            land.lineTo(x, hill.base - hill.swell * std::sin(t * 2 * std::numbers::pi * 1.3 + hill.phase));
        }
        land.lineTo(kBackgroundWidth, kBackgroundHeight);
        land.closeSubpath();
        p.setBrush(QColor(hill.colour));
        p.drawPath(land);
    }

    // A great tree on the right with a round door and a window in its trunk.
    const QPointF foot(1290, 800);
    paint_trunk(p, foot, 430, 150, QColor("#6b4a2c"));
    paint_crown(p, QPointF(foot.x(), foot.y() - 500), 260, QColor("#3c5e28"), QColor("#7aa854"));
    p.setBrush(QColor("#3a2a16"));
    p.drawRoundedRect(QRectF(foot.x() - 34, foot.y() - 110, 68, 110), 34, 34);
    p.setBrush(QColor("#e8c987"));
    p.drawEllipse(QPointF(foot.x() + 40, foot.y() - 230), 22, 22);
    return image;
}

QImage paint_check() {
    QImage image(kCheckSide, kCheckSide, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, kCheckSide * 0.14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {{kCheckSide * 0.18, kCheckSide * 0.53},
                            {kCheckSide * 0.41, kCheckSide * 0.76},
                            {kCheckSide * 0.83, kCheckSide * 0.27}};
    p.drawPolyline(tick, 3);
    return image;
}

bool save(const QImage &image, const QString &path, const char *format, int quality = -1) {
    if (!image.save(path, format, quality)) {
        std::fprintf(stderr, "paint_pictures: %s could not be written\n", qUtf8Printable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "paint_pictures: %s could not be made\n", argv[1]);
        return 1;
    }
    const QImage icon = paint_icon();
    bool ok = save(icon.scaled(kShippedIconSide, kShippedIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                   folder.filePath(QStringLiteral("icon.png")), "PNG");
    for (int side : kSmallIconSides) {
        ok = ok && save(icon.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                        folder.filePath(QStringLiteral("icon-%1.png").arg(side)), "PNG");
    }
    const QImage background = paint_background();
    ok = ok && save(background, folder.filePath(QStringLiteral("background.jpg")), "JPEG", kBackgroundQuality);
    ok = ok && save(background.scaledToWidth(kFirstBackgroundWidth, Qt::SmoothTransformation),
                    folder.filePath(QStringLiteral("background-%1.jpg").arg(kFirstBackgroundWidth)), "JPEG",
                    kBackgroundQuality);
    ok = ok && save(paint_check(), folder.filePath(QStringLiteral("check.png")), "PNG");
    return ok ? 0 : 1;
}
