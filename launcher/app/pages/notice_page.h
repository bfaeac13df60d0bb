#pragma once
// The ownership notice, shown once, before anything else: accept it or quit.

#include <QWidget>

class QLabel;
class QPushButton;

namespace kesh::launcher {

class NoticePage : public QWidget {
    Q_OBJECT

public:
    explicit NoticePage(QWidget *parent = nullptr);

    void focus_default();
    void refresh_icons();

signals:
    void accepted();
    void quit_requested();

private:
    QLabel *icon_;
    QPushButton *accept_;
};

}  // namespace kesh::launcher
