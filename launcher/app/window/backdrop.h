#pragma once
// The window's background: the theme's picture scaled to cover the widget, centred, under a gradient that
// darkens the top and bottom; a blue gradient in its place when the picture is missing.

#include <QPixmap>
#include <QWidget>

namespace kesh::launcher {

class Backdrop : public QWidget {
    Q_OBJECT

public:
    explicit Backdrop(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap scaled_;  // for the current size and pixel ratio; null when it must be made again
    bool missing_ = false;  // the picture could not be read: the gradient stands in for it
};

}  // namespace kesh::launcher
