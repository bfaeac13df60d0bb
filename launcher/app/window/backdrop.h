#pragma once
// The window's background: the theme's picture scaled to cover the widget, centred, under a gradient that
// darkens the top and bottom; a blue gradient in its place when the picture is missing.

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QWidget>
#include <future>

namespace kesh::launcher {

class Backdrop : public QWidget {
    Q_OBJECT

public:
    explicit Backdrop(QWidget *parent = nullptr);
    // Waits for a picture still being decoded.
    ~Backdrop() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap scaled_;  // for the current size and pixel ratio; null when it must be made again
    bool missing_ = false;  // the picture could not be read: the gradient stands in for it
    bool painted_ = false;  // the first paint is over
    // Before the first paint, the picture for the size the widget was given is decoded on a worker while
    // the rest of the window is made; `early_size_` is that size in device pixels.
    std::future<QImage> early_;
    QSize early_size_;
};

}  // namespace kesh::launcher
