#include "launcher/app/window/backdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <utility>

#include "launcher/app/window/theme.h"

namespace kesh::launcher {

namespace {

struct Stop {
    qreal at;
    int alpha;
};

// Over the picture: the top and bottom darkened, the middle band clear.
const QColor kShadeColor(8, 16, 30);
constexpr Stop kShadeStops[] = {{0, 150}, {0.32, 0}, {0.6, 0}, {1, 175}};
constexpr int kDarkSchemeAlpha = 70;

const QColor kMissingTop(0x3d, 0x7e, 0xc4);
const QColor kMissingBottom(0x16, 0x30, 0x4d);

QLinearGradient vertical(qreal height) { return QLinearGradient(0, 0, 0, height); }

QSize device_size(const QWidget &widget) {
    const qreal ratio = widget.devicePixelRatioF();
    return {int(std::lround(widget.width() * ratio)), int(std::lround(widget.height() * ratio))};
}

}  // namespace

Backdrop::Backdrop(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("backdrop"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Backdrop::~Backdrop() {
    if (early_.valid()) {
        early_.wait();
    }
}

void Backdrop::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRect area = rect();
    // The picture is decoded at the size it covers, when first painted and again after a resize.
    const qreal ratio = devicePixelRatioF();
    if (!missing_ && (scaled_.isNull() || scaled_.devicePixelRatio() != ratio)) {
        const QSize target = device_size(*this);
        QImage picture;
        if (early_.valid()) {
            picture = early_.get();
            if (early_size_ != target) {
                picture = Theme::background(target);
            }
        } else {
            picture = Theme::background(target);
        }
        missing_ = picture.isNull();
        picture.setDevicePixelRatio(ratio);
        scaled_ = QPixmap::fromImage(std::move(picture));
    }
    if (missing_) {
        QLinearGradient missing = vertical(area.height());
        missing.setColorAt(0, kMissingTop);
        missing.setColorAt(1, kMissingBottom);
        painter.fillRect(area, missing);
    } else {
        const QSizeF size = scaled_.deviceIndependentSize();
        painter.drawPixmap(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), scaled_);
    }
    QLinearGradient shade = vertical(area.height());
    for (const Stop &stop : kShadeStops) {
        QColor color = kShadeColor;
        color.setAlpha(stop.alpha);
        shade.setColorAt(stop.at, color);
    }
    painter.fillRect(area, shade);
    if (Theme::is_dark()) {
        painter.fillRect(area, QColor(0, 0, 0, kDarkSchemeAlpha));
    }
    painted_ = true;
}

void Backdrop::resizeEvent(QResizeEvent *event) {
    scaled_ = QPixmap();
    // The first size comes as the window is shown: its picture is decoded meanwhile, for the first paint.
    // Later sizes are decoded when painted, so that a window being dragged larger decodes no size it skips.
    if (!painted_ && !early_.valid() && !missing_) {
        early_size_ = device_size(*this);
        early_ = std::async(std::launch::async, [size = early_size_] { return Theme::background(size); });
    }
    QWidget::resizeEvent(event);
}

}  // namespace kesh::launcher
